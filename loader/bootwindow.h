// The text received from the sensor's boot loader during one download, kept in a bounded window.
//
// The boot loader's three messages are searched as the text comes in and remembered once seen, so a
// message that arrives split over several reads, or that straddles the point where old text is
// dropped, is still found; the window never grows past its capacity.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace quillmote {

inline constexpr std::string_view kBootPrompt = "\r\n\r\n Waiting for application S-Record.";
inline constexpr std::string_view kBootSuccess = "Application started from address 0x00A4";
inline constexpr std::string_view kBootError = "Error # 02";

class BootTextWindow {
  public:
    static constexpr std::size_t kCapacity = 4095;  // the received text of one download, at most
    static constexpr std::size_t kKeep = 1024;      // what stays after the oldest text is dropped

    void Clear();
    void Append(std::string_view chunk);

    bool promptSeen() const { return prompt_; }
    bool successSeen() const { return success_; }
    bool errorSeen() const { return error_; }
    const std::string& text() const { return text_; }

  private:
    std::string text_;
    bool prompt_ = false, success_ = false, error_ = false;
};

}  // namespace quillmote
