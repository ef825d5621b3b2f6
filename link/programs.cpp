/*
 * Builds the LinkConfig for each program that uses the sensor link. The two Varodyne presets set
 * the panel control numbers and a 2.0 echo limit, and differ in numbering and in the baud field.
 * QuillmoteV30 sets only its queue size, XON/XOFF and the open-error callback.
 */
#include "link/programs.h"

namespace sensorlink {

LinkConfig VarodyneV16Link(std::function<void()> setChildPanel) {
    LinkConfig c;
    c.mainStatus = 53;
    c.mainComPort = 52;
    c.mainServer = 51;
    c.ifProtocol = 2;
    c.ifServer = 3;
    c.ifComPort = 4;
    c.ifBaud = 5;
    c.ifPort = 6;
    c.ifTry = 7;
    c.ifStatus = 8;
    c.ifAccept = 9;
    c.echoLimit = 2.0;
    // The callback parameter is taken by value and moved into the config that is returned.
    c.setChildPanel = std::move(setChildPanel);
    return c;
}

LinkConfig VarodyneV10Link(std::function<void()> setChildPanel) {
    LinkConfig c;
    c.mainStatus = 5;
    c.mainComPort = 4;
    c.mainServer = 3;
    c.ifProtocol = 2;
    c.ifServer = 3;
    c.ifComPort = 4;
    c.ifBaud = 0;  // no baud-rate ring: 19200 baud
    c.ifPort = 5;
    c.ifTry = 6;
    c.ifStatus = 7;
    c.ifAccept = 8;
    c.echoLimit = 2.0;
    c.setChildPanel = std::move(setChildPanel);
    return c;
}

LinkConfig QuillmoteV30Link(std::function<void(const char*)> reportOpenError) {
    LinkConfig c;
    c.queueSize = 4096;
    c.xonXoffOff = true;
    c.reportOpenError = std::move(reportOpenError);
    return c;
}

}  // namespace sensorlink
