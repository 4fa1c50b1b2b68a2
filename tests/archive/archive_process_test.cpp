// The archive commands as a user runs them: several at once, a server that goes away, their
// exit statuses, and the archiving of downloads.
#include <QDir>
#include <QElapsedTimer>
#include <QProcess>
#include <QRegularExpression>
#include <QThread>

#include "app/command_line.h"
#include "app/headless_archive.h"
#include "archive_support.h"
#include "settings/settings_keys.h"

namespace vr5::test {

namespace {

struct Ran {
    int status = -1;
    QString out, err;
};

Ran runProgram(const QStringList& args, const QString& archive, int timeoutMs = 120000) {
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VR5XP_ARCHIVE"), archive);
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(VR5XP_PROGRAM), args);
    Ran run;
    if (!p.waitForFinished(timeoutMs)) {
        p.kill();
        p.waitForFinished();
        run.err = QStringLiteral("did not end");
        return run;
    }
    run.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    run.out = QString::fromUtf8(p.readAllStandardOutput());
    run.err = QString::fromUtf8(p.readAllStandardError());
    return run;
}

// "new N, already archived M, ..." as the import prints it.
std::pair<int, int> newAndAlready(const QString& out) {
    static const QRegularExpression counts(QStringLiteral("new (\\d+), already archived (\\d+)"));
    const QRegularExpressionMatch m = counts.match(out);
    if (!m.hasMatch()) return {-1, -1};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

// A folder of `count` reports, each its own joint.
void makeReports(const QString& folder, int count) {
    QDir().mkpath(folder);
    for (int n = 1; n <= count; ++n) {
        const QByteArray bytes =
            fixtureReport(QStringLiteral("plain_hydraulic"), [n](ReportContent& c) {
                c.fields.jointNumber = n;
                c.samples.resize(std::min<size_t>(c.samples.size(), 150));
            });
        writeFile(QStringLiteral("%1/joint %2.tjr").arg(folder).arg(n), bytes);
    }
}

bool shell(const QString& command) {
    QProcess p;
    p.start(QStringLiteral("/bin/sh"), {QStringLiteral("-c"), command});
    return p.waitForFinished(60000) && p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0;
}

}  // namespace

using ProcessTest = ArchiveTest;

TEST_F(ProcessTest, TwoImportersOfTheSameFolderStoreEachReportOnce) {
    // Both start on an archive not made yet, where the race is closest, again and again.
    const int count = 40;
    const QString folder = path(QStringLiteral("reports"));
    makeReports(folder, count);
    for (int round = 1; round <= 12; ++round) {
        SCOPED_TRACE(round);
        SetUp();
        QProcess first, second;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("VR5XP_ARCHIVE"), locationText());
        for (QProcess* p : {&first, &second}) {
            p->setProcessEnvironment(env);
            p->start(QStringLiteral(VR5XP_PROGRAM), {QStringLiteral("--archive-import"), folder});
        }
        int fresh = 0;
        for (QProcess* p : {&first, &second}) {
            ASSERT_TRUE(p->waitForFinished(120000));
            const QString out = QString::fromUtf8(p->readAllStandardOutput());
            const QString err = QString::fromUtf8(p->readAllStandardError());
            EXPECT_EQ(p->exitCode(), 0) << err.toStdString();
            EXPECT_TRUE(err.isEmpty()) << err.toStdString();
            const auto [made, already] = newAndAlready(out);
            EXPECT_EQ(made + already, count) << out.toStdString();
            fresh += made;
        }
        EXPECT_EQ(fresh, count);
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
        const QList<ArchivedReport> rows = archive.list();
        EXPECT_EQ(rows.size(), count);
        QSet<int> joints;
        for (const ArchivedReport& r : rows) joints.insert(r.joint);
        EXPECT_EQ(joints.size(), count);
    }
}

TEST_F(ProcessTest, AnImportCutOffByTheServerRollsBackAndCompletesWhenRunAgain) {
    if (!onPostgres()) GTEST_SKIP() << "a server to stop is PostgreSQL's";
    const QString stop = qEnvironmentVariable("VR5XP_TEST_PG_STOP");
    const QString start = qEnvironmentVariable("VR5XP_TEST_PG_START");
    ASSERT_FALSE(stop.isEmpty() || start.isEmpty())
        << "with_postgres.sh tells how to stop the server";
    const int count = 2500;
    const QString folder = path(QStringLiteral("reports"));
    makeReports(folder, count);
    {
        // The archive made first, so that the stop falls among reports.
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
    }
    QProcess import;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("VR5XP_ARCHIVE"), locationText());
    import.setProcessEnvironment(env);
    import.start(QStringLiteral(VR5XP_PROGRAM), {QStringLiteral("--archive-import"), folder});
    ASSERT_TRUE(import.waitForStarted());
    {
        JointArchive watcher;
        ASSERT_TRUE(watcher.open(location));
        QElapsedTimer waited;
        waited.start();
        ArchiveFilter few;
        few.limit = 40;
        while (watcher.list(few).size() < 40 && waited.elapsed() < 60000 &&
               import.state() == QProcess::Running)
            QThread::msleep(5);
    }
    ASSERT_EQ(import.state(), QProcess::Running)
        << "the import ended before the server was stopped";
    ASSERT_TRUE(shell(stop));
    ASSERT_TRUE(import.waitForFinished(60000));
    const QString err = QString::fromUtf8(import.readAllStandardError());
    EXPECT_EQ(import.exitCode(), kExitArchive) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("rolled back"))) << err.toStdString();
    EXPECT_TRUE(err.contains(QStringLiteral("Run the import again"))) << err.toStdString();
    ASSERT_TRUE(shell(start));

    const Ran again = runProgram({QStringLiteral("--archive-import"), folder}, locationText());
    EXPECT_EQ(again.status, 0) << again.err.toStdString();
    const auto [made, already] = newAndAlready(again.out);
    EXPECT_GT(made, 0);
    EXPECT_GT(already, 0);
    EXPECT_EQ(made + already, count) << again.out.toStdString();
    // Nothing half-written: each report whole, with its three verdicts.
    JointArchive archive;
    ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
    for (const char* procedure : {"astm-f2620", "iso-21307-slp", "dvs-2207-1"}) {
        ArchiveFilter filter;
        filter.procedure = QString::fromLatin1(procedure);
        const QList<ArchivedReport> rows = archive.list(filter);
        ASSERT_EQ(rows.size(), count);
        for (const ArchivedReport& r : rows)
            ASSERT_FALSE(r.verdict.isEmpty()) << r.sha256.toStdString();
    }
    for (const ArchivedReport& r : archive.list()) {
        const std::optional<QByteArray> bytes = archive.reportBytes(r.sha256);
        ASSERT_TRUE(bytes);
        ASSERT_EQ(sha256Hex(*bytes), r.sha256);
    }
}

TEST_F(ProcessTest, EachAnswerHasItsExitStatus) {
    const QByteArray plain = builtReport(QStringLiteral("plain_hydraulic"));
    const QString original = path(QStringLiteral("plain.tjr"));
    ASSERT_TRUE(writeFile(original, plain));
    const QString archive = locationText();
    ASSERT_EQ(runProgram({QStringLiteral("--archive-import"), original}, archive).status, 0);
    QByteArray altered = plain;
    altered[altered.size() - 3] = static_cast<char>(altered[altered.size() - 3] ^ 4);
    ASSERT_TRUE(writeFile(path(QStringLiteral("altered.tjr")), altered));
    ASSERT_TRUE(writeFile(path(QStringLiteral("other.tjr")), builtReport(QStringLiteral("mpa"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("junk.tjr")), "junk"));
    ASSERT_TRUE(writeFile(path(QStringLiteral("no-archive.sqlite")), "no database at all"));
    const QString sha = sha256Hex(plain);
    struct Case {
        const char* what;
        QStringList args;
        int status;
        const char* says;  // on stdout, else on stderr
        QString archive;
    } cases[] = {
        {"identical",
         {QStringLiteral("--archive-verify"), original},
         0,
         "identical to the copy archived on",
         archive},
        {"altered",
         {QStringLiteral("--archive-verify"), path(QStringLiteral("altered.tjr"))},
         kExitAltered,
         "altered after archiving",
         archive},
        {"not archived",
         {QStringLiteral("--archive-verify"), path(QStringLiteral("other.tjr"))},
         kExitNotArchived,
         "not in the archive",
         archive},
        {"unreadable",
         {QStringLiteral("--archive-verify"), path(QStringLiteral("junk.tjr"))},
         2,
         "cannot be verified",
         archive},
        {"the worst of several",
         {QStringLiteral("--archive-verify"), original, path(QStringLiteral("other.tjr")),
          path(QStringLiteral("altered.tjr"))},
         kExitAltered,
         "identical",
         archive},
        {"export",
         {QStringLiteral("--archive-export"), sha, path(QStringLiteral("out.tjr"))},
         0,
         "",
         archive},
        {"export over a file",
         {QStringLiteral("--archive-export"), sha, original},
         2,
         "never written over",
         archive},
        {"export of nothing",
         {QStringLiteral("--archive-export"), QString(64, u'a'), path(QStringLiteral("x.tjr"))},
         kExitNotArchived,
         "No report in the archive",
         archive},
        {"list",
         {QStringLiteral("--archive-list"), QStringLiteral("--job"), QStringLiteral("J-2024-118")},
         0,
         "\"sha256\":\"",
         archive},
        {"no archive",
         {QStringLiteral("--archive-list")},
         kExitArchive,
         "not an SQLite database",
         path(QStringLiteral("no-archive.sqlite"))},
        {"an address with a password",
         {QStringLiteral("--archive-list")},
         kExitArchive,
         "PGPASSWORD",
         QStringLiteral("postgresql://qa:secret@localhost/archive")},
        {"wrong arguments",
         {QStringLiteral("--archive-export"), sha},
         1,
         "needs a SHA-256",
         archive},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const Ran run = runProgram(c.args, c.archive);
        EXPECT_EQ(run.status, c.status) << run.err.toStdString();
        const QString says = QString::fromUtf8(c.says);
        EXPECT_TRUE((run.out + run.err).contains(says))
            << run.out.toStdString() << run.err.toStdString();
    }
    EXPECT_EQ(readFile(path(QStringLiteral("out.tjr"))), plain);
    EXPECT_EQ(readFile(original), plain);
}

TEST_F(ProcessTest, ListWritesTheJobSummary) {
    const QString archive = locationText();
    for (const char* name : {"plain_hydraulic", "mpa", "demo"})
        writeFile(path(QString::fromLatin1(name) + QStringLiteral(".tjr")),
                  builtReport(QString::fromLatin1(name)));
    ASSERT_EQ(runProgram({QStringLiteral("--archive-import"), dir.path()}, archive).status, 0);
    const Ran run = runProgram(
        {QStringLiteral("--archive-list"), QStringLiteral("--verdict"), QStringLiteral("demo"),
         QStringLiteral("--csv"), path(QStringLiteral("summary.csv"))},
        archive);
    ASSERT_EQ(run.status, 0) << run.err.toStdString();
    const QByteArray bytes = readFile(path(QStringLiteral("summary.csv")));
    EXPECT_TRUE(
        bytes.startsWith("\xEF\xBB\xBF"
                         "Date,Job Number"));
    const QString csv = QString::fromUtf8(bytes);
    EXPECT_EQ(csv.count(QStringLiteral("\r\n")), 2);  // the headings and the demo joint
    EXPECT_TRUE(csv.contains(QStringLiteral("demo.tjr")));
    // Never over a report.
    const Ran refused = runProgram({QStringLiteral("--archive-list"), QStringLiteral("--csv"),
                                    path(QStringLiteral("mpa.tjr"))},
                                   archive);
    EXPECT_EQ(refused.status, 2);
    EXPECT_EQ(readFile(path(QStringLiteral("mpa.tjr"))), builtReport(QStringLiteral("mpa")));
}

TEST_F(ProcessTest, DownloadsAreArchivedUnlessTheSettingsSayNo) {
    const QString report = path(QStringLiteral("VR Job 1 Joint 1 by E.tjr"));
    ASSERT_TRUE(writeFile(report, builtReport(QStringLiteral("plain_hydraulic"))));
    ASSERT_TRUE(writeFile(path(QStringLiteral("bad.sqlite")), "not a database"));
    struct Case {
        const char* what;
        int setting;  // -1: not set
        bool brokenArchive;
        int archived;
        bool warned;
    } cases[] = {
        {"by default", -1, false, 1, false},
        {"switched off", 0, false, 0, false},
        {"an archive that cannot be opened", 1, true, 0, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        SetUp();
        MemorySettings settings;
        if (c.setting >= 0) settings.write(keys::ArchiveDownloads, c.setting);
        settings.write(keys::ArchiveLocation,
                       c.brokenArchive ? path(QStringLiteral("bad.sqlite")) : locationText());
        qunsetenv("VR5XP_ARCHIVE");
        QString messages;
        QTextStream err(&messages);
        archiveDownload(settings, report, err);
        err.flush();
        EXPECT_EQ(messages.startsWith(QStringLiteral("Warning: the report was not archived")),
                  c.warned)
            << messages.toStdString();
        if (onPostgres()) qputenv("VR5XP_ARCHIVE", locationText().toUtf8());
        if (c.warned) continue;
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
        EXPECT_EQ(archive.list().size(), c.archived);
    }
    if (onPostgres()) qputenv("VR5XP_ARCHIVE", locationText().toUtf8());
}

TEST(ArchiveCommandLineTest, ReadsTheArchiveCommands) {
    using Mode = CommandLine::Mode;
    struct Case {
        QStringList args;
        Mode mode;
        const char* error;  // part of the message when refused
    } cases[] = {
        {{"--archive-import", "a.tjr", "folder"}, Mode::ArchiveImport, ""},
        {{"--archive-import"}, Mode::Error, "at least one file"},
        {{"--archive-list"}, Mode::ArchiveList, ""},
        {{"--archive-list", "--job", "J-1", "--employee", "E", "--machine", "M", "--from",
          "2024-05-01", "--to", "2024-05-31", "--verdict", "outside", "--procedure", "dvs-2207-1",
          "--csv", "o.csv"},
         Mode::ArchiveList,
         ""},
        {{"--archive-list", "--verdict", "maybe"}, Mode::Error, "--verdict needs"},
        {{"--archive-list", "--from", "05/01/2024"}, Mode::Error, "YYYY-MM-DD"},
        {{"--archive-list", "--to", "2024-02-30"}, Mode::Error, "YYYY-MM-DD"},
        {{"--archive-list", "--job"}, Mode::Error, "needs a value"},
        {{"--archive-list", "--job", "--csv", "o.csv"}, Mode::Error, "needs a value"},
        {{"--archive-list", "report.tjr"}, Mode::Error, "takes no file"},
        {{"--archive-verify", "a.tjr", "b.tjr"}, Mode::ArchiveVerify, ""},
        {{"--archive-export", "abcdef12", "out.tjr"}, Mode::ArchiveExport, ""},
        {{"--archive-export", "abcdef12"}, Mode::Error, "needs a SHA-256"},
        {{"--archive-import", "a.tjr", "--job", "J"}, Mode::Error, "--archive-list only"},
        {{"--dump", "a.tjr", "--archive-list"}, Mode::Error, "Only one of"},
        {{"--evaluate", "a.tjr", "--csv", "o.csv"}, Mode::Error, "--archive-list only"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.args.join(u' ').toStdString());
        const CommandLine line = parseCommandLine(c.args);
        EXPECT_EQ(line.mode, c.mode) << line.error.toStdString();
        EXPECT_TRUE(line.error.contains(QString::fromLatin1(c.error))) << line.error.toStdString();
        EXPECT_EQ(line.headless(), true);
    }
    const CommandLine full = parseCommandLine(cases[3].args);
    EXPECT_EQ(full.archive.job, QStringLiteral("J-1"));
    EXPECT_EQ(full.archive.from, QDate(2024, 5, 1));
    EXPECT_EQ(full.archive.to, QDate(2024, 5, 31));
    EXPECT_EQ(full.archive.verdict, QStringLiteral("outside"));
    EXPECT_EQ(full.procedure, QStringLiteral("dvs-2207-1"));
    EXPECT_EQ(full.output, QStringLiteral("o.csv"));
    const CommandLine out = parseCommandLine(cases[11].args);
    EXPECT_EQ(out.file, QStringLiteral("abcdef12"));
    EXPECT_EQ(out.output, QStringLiteral("out.tjr"));
}

}  // namespace vr5::test
