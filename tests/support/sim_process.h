#pragma once
// A k2207-sim process as built, with a symbolic link to its pseudo-terminal in a temporary
// folder; stopped when the object goes.

#include <QProcess>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace orvant::test {

class SimProcess {
public:
    SimProcess(const QString& program, const QStringList& args) {
        link_ = dir_.filePath("com");
        process_.start(program, QStringList{"--link", link_} + args);
        if (!process_.waitForStarted(5000) || !process_.waitForReadyRead(5000))
            ADD_FAILURE() << "k2207-sim did not start";
        slave_ = QString::fromLocal8Bit(process_.readLine()).trimmed();
    }
    ~SimProcess() {
        process_.terminate();
        process_.waitForFinished(5000);
    }
    SimProcess(const SimProcess&) = delete;
    SimProcess& operator=(const SimProcess&) = delete;

    QString link() const { return link_; }
    QString slave() const { return slave_; }

private:
    QTemporaryDir dir_;
    QProcess process_;
    QString link_;
    QString slave_;
};

} // namespace orvant::test
