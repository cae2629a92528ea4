#pragma once
// Runs somnexa-tool as a separate process and captures what it prints.

#include <QJsonDocument>
#include <QProcess>
#include <QStringList>

#include <string>
#include <utility>
#include <vector>

namespace somnexa::testing {

struct ToolResult {
    int exitCode = -1;
    std::string out;
    std::string err;
    QJsonDocument json() const { return QJsonDocument::fromJson(QByteArray::fromStdString(out)); }
};

// env: variables set for the tool on top of the test's own environment.
inline ToolResult runTool(const std::vector<std::string>& args,
                          const std::vector<std::pair<std::string, std::string>>& env = {}) {
    QStringList list;
    for (const auto& a : args) list << QString::fromStdString(a);
    QProcess p;
    if (!env.empty()) {
        QProcessEnvironment e = QProcessEnvironment::systemEnvironment();
        for (const auto& [name, value] : env) e.insert(QString::fromStdString(name), QString::fromStdString(value));
        p.setProcessEnvironment(e);
    }
    p.start(QStringLiteral(SOMNEXA_TOOL), list);
    p.waitForFinished(120000);
    ToolResult r;
    r.exitCode = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

// The statement that gives a new patient database its patient: a download
// refuses a database without the patient's name.
inline std::string patientRowSql(const std::string& patientId, const std::string& name = "Test Patient") {
    return "insert into tPatients (PatientID, PatientName) values ('" + patientId + "', '" + name + "')";
}

}  // namespace somnexa::testing
