/*
 * Builds the three simulation options once in the constructor. describe declares them, with help
 * and version, to a QCommandLineParser. After the caller has parsed the arguments, read turns them
 * into an optional SimulateRequest. describe must therefore come before parsing and read after it;
 * read clears simulate first, so a failed read or one without --simulate leaves it empty.
 */
#include "app/program_command_line.h"

#include <string>

#include "devsim/fault_text.h"

namespace somnexa::app {

// latency_ carries the default value "0", so read always finds a number for it even when
// --latency-us is absent. The fault help lists the accepted fault words from devsim's usage text.
ProgramCommandLine::ProgramCommandLine()
    : simulate_(QStringLiteral("simulate"),
                QStringLiteral("Download from a simulated ventilator holding the flash image <flash>."),
                QStringLiteral("flash")),
      latency_(QStringLiteral("latency-us"),
               QStringLiteral("Microseconds per report of the simulated ventilator (default 0)."), QStringLiteral("n"),
               QStringLiteral("0")),
      fault_(QStringLiteral("fault"),
             QStringLiteral("Faults of the simulated ventilator, comma-separated: %1.")
                 .arg(QString::fromLatin1(devsim::kFaultTextUsage.data(),
                                          static_cast<qsizetype>(devsim::kFaultTextUsage.size()))),
             QStringLiteral("faults")) {}

void ProgramCommandLine::describe(QCommandLineParser& parser) const {
    parser.setApplicationDescription(QStringLiteral("Qorvel Somnexa Management System"));
    parser.addHelpOption();
    parser.addVersionOption();
    parser.addOption(simulate_);
    parser.addOption(latency_);
    parser.addOption(fault_);
}

bool ProgramCommandLine::read(const QCommandLineParser& parser, QString& error) {
    simulate.reset();
    if (!parser.isSet(simulate_)) {
        // Without --simulate the pacing and fault options have nothing to act on, so giving either
        // is an error rather than being ignored.
        if (parser.isSet(latency_) || parser.isSet(fault_)) {
            error = QStringLiteral("--latency-us and --fault need --simulate FLASH");
            return false;
        }
        return true;
    }
    SimulateRequest request;
    request.flash = parser.value(simulate_);
    bool number = false;
    // With no --latency-us the default "0" parses to 0. Text such as "abc" leaves number false,
    // and "-5" is refused by the check below.
    request.latencyUs = parser.value(latency_).toInt(&number);
    if (!number || request.latencyUs < 0) {
        error = QStringLiteral("--latency-us takes a number >= 0");
        return false;
    }
    if (parser.isSet(fault_)) {
        std::string reason;
        // parseFaultText returns an empty optional on bad text and writes why into reason, which
        // becomes the one-line error.
        const auto faults = devsim::parseFaultText(parser.value(fault_).toStdString(), reason);
        if (!faults) {
            error = QStringLiteral("--fault: ") + QString::fromStdString(reason);
            return false;
        }
        request.faults = *faults;
    }
    simulate = std::move(request);
    return true;
}

}  // namespace somnexa::app
