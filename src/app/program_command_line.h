#pragma once
// The program's own options, beside Qt's --help and --version:
//
//   somnexa --simulate FLASH [--latency-us N] [--fault TEXT]
//
// --simulate makes the download page find a simulated ventilator holding the
// flash image FLASH (as somnexa-tool sim make-flash writes it) instead of the
// USB bus; --latency-us paces it at N microseconds per report (0, the default:
// at once); --fault makes it misbehave (devsim/fault_text.h, e.g. drop=7,busy).

#include <QCommandLineOption>
#include <QCommandLineParser>
#include <QString>

#include <optional>

#include "devsim/fault_options.h"

namespace somnexa::app {

struct SimulateRequest {
    QString flash;
    int latencyUs = 0;
    devsim::FaultOptions faults;
};

class ProgramCommandLine {
public:
    ProgramCommandLine();

    // Declares the options (and help and version) to parser.
    void describe(QCommandLineParser& parser) const;

    // Reads the options of a parsed command line. False with a one-line
    // reason in error when a value is bad or an option needs --simulate.
    bool read(const QCommandLineParser& parser, QString& error);

    // Set when --simulate was given.
    std::optional<SimulateRequest> simulate;

private:
    QCommandLineOption simulate_;
    QCommandLineOption latency_;
    QCommandLineOption fault_;
};

}  // namespace somnexa::app
