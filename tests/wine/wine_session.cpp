/*
 * Starts Windows programs through the wine command and turns what they print into values a test
 * can check. Calls that wait go through runToEnd, which collects the output in a file; run parses
 * it into keys and values, and probe does so for the mini window's probe. Background calls return
 * at once and leave the output file to the caller. Both kinds build their process with the same
 * helper, so a variable set with setEnvironment reaches only programs started after it.
 */
#include "wine_session.h"

#include "support/file_content.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QProcess>
#include <sstream>

namespace norva::testing {

namespace {

QStringList listOf(const std::vector<std::string>& arguments) {
    QStringList list;
    for (const std::string& argument : arguments) {
        list << QString::fromStdString(argument);
    }
    return list;
}

// Returns a process that is set up but not started. Without a parent the caller owns it. The extra
// variables go in last, so they win over inherited ones of the same name, and over WINEDEBUG.
QProcess* wineProcess(const std::filesystem::path& program,
                      const std::vector<std::string>& arguments,
                      const std::map<std::string, std::string>& extraEnvironment,
                      QObject* parent = nullptr) {
    auto* process = new QProcess(parent);
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // Turns off Wine's own debug messages.
    environment.insert("WINEDEBUG", "-all");
    for (const auto& [name, value] : extraEnvironment) {
        environment.insert(QString::fromStdString(name), QString::fromStdString(value));
    }
    process->setProcessEnvironment(environment);
    process->setProgram("wine");
    process->setArguments(QStringList{QString::fromStdString(program.string())} +
                          listOf(arguments));
    return process;
}

// Splits each line at its first equals sign, so "folder=a=b" gives the key "folder" and the value
// "a=b". Lines without one are skipped, and a repeated key keeps its last value.
WineSession::Answer answerOf(const std::string& text) {
    WineSession::Answer answer;
    std::istringstream lines(text);
    std::string line;
    while (std::getline(lines, line)) {
        const std::size_t equals = line.find('=');
        if (equals != std::string::npos) {
            answer[line.substr(0, equals)] = line.substr(equals + 1);
        }
    }
    return answer;
}

} // namespace

WineSession::WineSession(std::filesystem::path programsFolder)
    : m_programs(std::move(programsFolder)) {}

void WineSession::setEnvironment(const std::string& name, const std::string& value) {
    m_environment[name] = value;
}

// Wine's cmd expands the variable inside the prefix, then winepath turns the Windows path into a
// Linux one. Both run with this process's environment, without the variables of setEnvironment.
std::filesystem::path WineSession::roamingAppData() const {
    const auto outputOf = [](const std::string& program, const QStringList& arguments) {
        QProcess process;
        process.start(QString::fromStdString(program), arguments);
        EXPECT_TRUE(process.waitForFinished(30000)) << program << " did not end";
        return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
    };
    const QString folder = outputOf("wine", {"cmd", "/c", "echo", "%APPDATA%"});
    return outputOf("winepath", {"-u", folder}).toStdString();
}

// Needs an absolute path: "/tmp/a.txt" becomes "Z:\tmp\a.txt", while a relative one would lack the
// backslash after the drive.
std::string WineSession::windowsPath(const std::filesystem::path& path) {
    std::string text = "Z:" + path.string();
    for (char& c : text) {
        c = c == '/' ? '\\' : c;
    }
    return text;
}

std::filesystem::path WineSession::miniWindowProgram() const {
    return m_programs / "mini_window" / "windows" / "norva_mini_window.exe";
}

std::filesystem::path WineSession::testProgram(const std::string& name) const {
    return m_programs / "tests" / "wine" / "programs" / name;
}

WineSession::Answer WineSession::probe(const std::vector<std::string>& arguments) const {
    return run(testProgram("mini_window_probe.exe"), arguments);
}

WineSession::Ended WineSession::runToEnd(const std::filesystem::path& program,
                                         const std::vector<std::string>& arguments,
                                         int timeoutMs) const {
    std::unique_ptr<QProcess> process(wineProcess(program, arguments, m_environment));
    // Programs the probe starts may keep its output open: read a file, not a
    // pipe that would only close when they end.
    const std::filesystem::path output =
        std::filesystem::temp_directory_path() /
        ("norva-probe-" + std::to_string(QCoreApplication::applicationPid()) + ".txt");
    // The file is named after this process's id, so test processes running side by side don't
    // share it. Calls within one process reuse the name, one after the other.
    process->setStandardOutputFile(QString::fromStdString(output.string()));
    process->start();
    EXPECT_TRUE(process->waitForFinished(timeoutMs)) << program << " did not end";
    // A crash counts as -1, so it can't pass for an exit code of 0.
    Ended ended{process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -1,
                contentOf(output)};
    std::filesystem::remove(output);
    return ended;
}

WineSession::Answer WineSession::run(const std::filesystem::path& program,
                                     const std::vector<std::string>& arguments) const {
    return answerOf(runToEnd(program, arguments).output);
}

void WineSession::probeInBackground(const std::vector<std::string>& arguments,
                                    const std::filesystem::path& output) const {
    runInBackground(testProgram("mini_window_probe.exe"), arguments, output);
}

void WineSession::runInBackground(const std::filesystem::path& program,
                                  const std::vector<std::string>& arguments,
                                  const std::filesystem::path& output) const {
    // The application object is the parent, so the process outlives this call but not the
    // application.
    QProcess* process =
        wineProcess(program, arguments, m_environment, QCoreApplication::instance());
    process->setStandardOutputFile(QString::fromStdString(output.string()));
    // Frees the process once it has ended; this takes a running event loop.
    QObject::connect(process, &QProcess::finished, process, &QObject::deleteLater);
    process->start();
}

// The probe writes the bitmap under its Windows path, and the same file is then read back under
// its Linux path.
QImage WineSession::capture(const std::filesystem::path& bitmapFile) const {
    const Answer answer = probe({"capture", windowsPath(bitmapFile)});
    EXPECT_EQ(answer.count("captured") ? answer.at("captured") : "", "1");
    return QImage(QString::fromStdString(bitmapFile.string()));
}

void WineSession::reg(const std::vector<std::string>& arguments) const {
    EXPECT_EQ(runToEnd("reg", arguments).exitCode, 0)
        << "reg " << listOf(arguments).join(' ').toStdString();
}

// The expectation doesn't end the test, so a missing key gives -9999 and the caller goes on. A
// value that doesn't start with a number makes stoll throw.
long long numberOf(const WineSession::Answer& answer, const std::string& key) {
    const auto found = answer.find(key);
    EXPECT_NE(found, answer.end()) << "no " << key << " in the probe's answer";
    return found == answer.end() ? -9999 : std::stoll(found->second);
}

} // namespace norva::testing
