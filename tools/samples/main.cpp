// demo-samples: writes the sample files of a demo into a directory.
//
//   demo-samples VarodyneV16 DIR [TYPE]   a temperature run (DemoRun.dat) for the sensor type
//                                          (default 100, the type the simulated sensor reports)
//   demo-samples QuillmoteV30 DIR          an update INI file (IniFile.ini) and its two S-record
//                                          files (P_DEMO.S19, DEMO.S19)
#include "tools/samples/demo_samples.h"

#include <cstdio>
#include <cstdlib>
#include <string>

int main(int argc, char** argv) {
    if (argc < 3 || argc > 4) {
        std::fprintf(stderr, "usage: demo-samples VarodyneV16 DIR [TYPE] | demo-samples QuillmoteV30 DIR\n");
        return 2;
    }
    const std::string tool = argv[1];
    const std::filesystem::path dir = argv[2];
    std::string error;
    bool ok = false;
    if (tool == "VarodyneV16") {
        const long type = argc == 4 ? std::strtol(argv[3], nullptr, 10) : demo::kSimSensorType;
        ok = type > 0 && type < 65536 &&
             demo::WriteV16Samples(dir, static_cast<v16::SensorTypeCode>(type), error);
        if (ok) std::printf("demo-samples: %s\n", (dir / demo::kTemperatureRunFile).c_str());
        if (!ok && error.empty()) error = "No data-file layout for sensor type " + std::string(argv[3]) + ".";
    } else if (tool == "QuillmoteV30" && argc == 3) {
        ok = demo::WriteLoaderSamples(dir, error);
        if (ok)
            std::printf("demo-samples: %s with %s and %s\n", (dir / demo::kUpdateIniFile).c_str(),
                        demo::kProgramMemoryFile, demo::kFirmwareFile);
    } else {
        std::fprintf(stderr, "usage: demo-samples VarodyneV16 DIR [TYPE] | demo-samples QuillmoteV30 DIR\n");
        return 2;
    }
    if (!ok) {
        std::fprintf(stderr, "demo-samples: %s\n", error.c_str());
        return 1;
    }
    return 0;
}
