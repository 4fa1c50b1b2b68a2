// Opening archives of every earlier version, of a newer program, and files that are no archive.
#include <QCryptographicHash>
#include <QDir>
#include <QSqlError>
#include <QSqlQuery>

#include "archive/archive_connection.h"
#include "archive_support.h"

namespace vr5::test {

namespace {

// The database of a location opened directly, as an older program (or another one) would.
class RawDatabase {
public:
    explicit RawDatabase(const ArchiveLocation& location) {
        c.name = QStringLiteral("vr5-test-raw");
        c.postgres = location.kind == ArchiveLocation::Kind::Postgres;
        QSqlDatabase db = QSqlDatabase::addDatabase(
            c.postgres ? QStringLiteral("QPSQL") : QStringLiteral("QSQLITE"), c.name);
        if (c.postgres) {
            db.setHostName(location.host);
            db.setPort(location.port);
            db.setUserName(location.user);
        }
        db.setDatabaseName(c.postgres ? location.database : location.path);
        opened = db.open();
    }
    ~RawDatabase() {
        {
            QSqlDatabase db = c.db();
            db.close();
        }
        QSqlDatabase::removeDatabase(c.name);
    }
    bool run(const QString& sql, const QVariantList& values = {}) {
        QString error;
        const bool ok = c.run(sql, values, error);
        EXPECT_TRUE(ok) << sql.toStdString() << ": " << error.toStdString();
        return ok;
    }
    QVariant value(const QString& sql) {
        QSqlQuery q(c.db());
        QString error;
        if (!c.run(q, sql, {}, error) || !q.next()) return {};
        return q.value(0);
    }
    JointArchive::Connection c;
    bool opened = false;
};

// Every byte of the archive's files: the database and, for SQLite, its journal files.
QByteArray fileState(const QString& path) {
    QByteArray state;
    for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-journal")}) {
        state += QCryptographicHash::hash(readFile(path + suffix), QCryptographicHash::Sha256);
        state += QFileInfo::exists(path + suffix) ? "+" : "-";
    }
    return state;
}

}  // namespace

using SchemaTest = ArchiveTest;

TEST_F(SchemaTest, OpensAnArchiveOfEveryEarlierVersion) {
    const QByteArray plain = builtReport(QStringLiteral("plain_hydraulic"));
    for (int version = 1; version < JointArchive::currentVersion(); ++version) {
        SCOPED_TRACE(version);
        SetUp();  // a new, empty archive
        {
            RawDatabase raw(location);
            ASSERT_TRUE(raw.opened);
            QString error;
            ASSERT_TRUE(raw.run(QStringLiteral("BEGIN")));
            ASSERT_TRUE(schema::migrate(raw.c, 0, version, error)) << error.toStdString();
            ASSERT_TRUE(raw.run(QStringLiteral("COMMIT")));
            // A report as the first version stored it.
            ASSERT_TRUE(raw.run(
                QStringLiteral("INSERT INTO reports (sha256, kind, bytes, size, report_date, job, "
                               "joint, employee, machine, model, material, pipe, logger, samples, "
                               "duration_s, demo, damaged, damage, source_name, importer, "
                               "imported_at) VALUES (?, 'report', ?, ?, '2024-05-06 14:32:07', "
                               "'J-2024-118', 7, 'E-117', 'M-1042', 'ZA2 HF', 'HDPE PE4710', '', "
                               "'VR5Xv0.3.0 ABCD12320120506', 972, 971, 0, 0, '', 'plain.tjr', "
                               "'old@laptop', '2025-01-02T03:04:05Z')"),
                {sha256Hex(plain), plain, plain.size()}));
            ASSERT_TRUE(raw.run(QStringLiteral("INSERT INTO evaluations (sha256, procedure_id, "
                                               "verdict, result) VALUES (?, 'astm-f2620', "
                                               "'within', '{}')"),
                                {sha256Hex(plain)}));
            ASSERT_EQ(raw.value(QStringLiteral("SELECT version FROM archive_version")).toInt(),
                      version);
        }
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
        {
            RawDatabase raw(location);
            EXPECT_EQ(raw.value(QStringLiteral("SELECT version FROM archive_version")).toInt(),
                      JointArchive::currentVersion());
        }
        // What the old archive held is found, with what later versions added filled in.
        ArchiveFilter filter;
        filter.job = QStringLiteral("J-2024-118");
        filter.verdict = QStringLiteral("within");
        const QList<ArchivedReport> found = archive.list(filter);
        ASSERT_EQ(found.size(), 1) << archive.error().toStdString();
        EXPECT_EQ(found[0].notes, QStringLiteral("Joint OK"));
        EXPECT_EQ(found[0].importer, QStringLiteral("old@laptop"));
        EXPECT_EQ(archive.verifyBytes(plain).answer, VerifyResult::Answer::Identical);
        EXPECT_EQ(archive.archiveBytes(plain, QStringLiteral("again.tjr")), ImportOutcome::Already);
        EXPECT_EQ(archive.archiveBytes(builtReport(QStringLiteral("mpa")), QStringLiteral("m.tjr")),
                  ImportOutcome::New);
    }
}

TEST_F(SchemaTest, RefusesAnArchiveOfANewerProgramAndLeavesIt) {
    {
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
        ASSERT_EQ(archive.archiveBytes(builtReport(QStringLiteral("mpa")), QStringLiteral("m.tjr")),
                  ImportOutcome::New);
    }
    const int newer = JointArchive::currentVersion() + 1;
    {
        RawDatabase raw(location);
        ASSERT_TRUE(raw.run(QStringLiteral("UPDATE archive_version SET version = ?"), {newer}));
        // Something a newer program might have: a table of its own.
        ASSERT_TRUE(raw.run(QStringLiteral("CREATE TABLE later_things (x INTEGER)")));
    }
    const QByteArray before = onPostgres() ? QByteArray() : fileState(location.path);
    JointArchive archive;
    EXPECT_FALSE(archive.open(location));
    EXPECT_TRUE(archive.error().contains(QStringLiteral("newer version")))
        << archive.error().toStdString();
    EXPECT_TRUE(archive.error().contains(QStringLiteral("left as it is")));
    EXPECT_FALSE(archive.isOpen());
    EXPECT_TRUE(archive.list().isEmpty());
    EXPECT_EQ(archive.archiveBytes(builtReport(QStringLiteral("plain_hydraulic")),
                                   QStringLiteral("p.tjr")),
              ImportOutcome::Failed);
    if (!onPostgres()) {
        EXPECT_EQ(fileState(location.path), before);
    }
    RawDatabase raw(location);
    EXPECT_EQ(raw.value(QStringLiteral("SELECT version FROM archive_version")).toInt(), newer);
    EXPECT_EQ(raw.value(QStringLiteral("SELECT COUNT(*) FROM reports")).toInt(), 1);
    raw.run(QStringLiteral("DROP TABLE later_things"));
}

TEST_F(SchemaTest, RefusesAFileThatIsNoArchiveAndLeavesIt) {
    if (onPostgres()) GTEST_SKIP() << "files are SQLite's";
    // A whole archive to damage.
    {
        JointArchive archive;
        ASSERT_TRUE(archive.open(location)) << archive.error().toStdString();
        for (int joint = 1; joint <= 20; ++joint) {
            archive.archiveBytes(
                fixtureReport(QStringLiteral("plain_hydraulic"),
                              [joint](ReportContent& c) { c.fields.jointNumber = joint; }),
                QStringLiteral("r.tjr"));
        }
    }
    const QByteArray whole = readFile(location.path);
    ASSERT_GT(whole.size(), 8192);
    ASSERT_FALSE(QFileInfo::exists(location.path + QStringLiteral("-wal")));
    QByteArray pageOneGarbled = whole;
    for (qsizetype i = 100; i < 4096; ++i) pageOneGarbled[i] = static_cast<char>(0xA5);
    QByteArray otherProgram;
    {
        const ArchiveLocation other = ArchiveLocation::sqliteFile(path(QStringLiteral("other.db")));
        RawDatabase raw(other);
        raw.run(QStringLiteral("CREATE TABLE other_program (name TEXT)"));
        raw.run(QStringLiteral("INSERT INTO other_program VALUES ('keep me')"));
    }
    otherProgram = readFile(path(QStringLiteral("other.db")));
    struct Case {
        const char* what;
        QByteArray bytes;
        const char* says;
    } cases[] = {
        {"a text file", QByteArray("joint list\n1,2,3\n"), "not an SQLite database"},
        {"a report", builtReport(QStringLiteral("plain_hydraulic")), "not an SQLite database"},
        {"a few bytes", QByteArray("SQLite"), "not an SQLite database"},
        {"the first page garbled", pageOneGarbled, "cannot be opened"},
        {"cut after its first page", whole.left(4096), "cannot be opened"},
        {"another program's database", otherProgram, "another program"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const QString file = path(QStringLiteral("case.sqlite"));
        for (const QString& suffix : {QString(), QStringLiteral("-wal"), QStringLiteral("-shm")})
            QFile::remove(file + suffix);
        ASSERT_TRUE(writeFile(file, c.bytes));
        {
            JointArchive archive;
            EXPECT_FALSE(archive.open(ArchiveLocation::sqliteFile(file)));
            EXPECT_TRUE(archive.error().contains(QLatin1String(c.says)))
                << archive.error().toStdString();
            EXPECT_TRUE(archive.error().contains(QStringLiteral("left as it is")))
                << archive.error().toStdString();
            EXPECT_EQ(archive.importFiles({path(QStringLiteral("nothing"))}).fresh, 0);
        }
        EXPECT_EQ(readFile(file), c.bytes);
        EXPECT_FALSE(QFileInfo::exists(file + QStringLiteral("-wal")) &&
                     QFileInfo(file + QStringLiteral("-wal")).size() > 0);
    }
}

TEST_F(SchemaTest, MakesTheArchiveAndItsFolderOnFirstUse) {
    if (onPostgres()) GTEST_SKIP() << "files are SQLite's";
    MemorySettings settings;
    qunsetenv("VR5XP_ARCHIVE");
    const ArchiveLocation chosen = ArchiveLocation::chosen(settings);
    ASSERT_EQ(chosen.kind, ArchiveLocation::Kind::Sqlite);
    // The test's own home, never the user's.
    EXPECT_TRUE(chosen.path.startsWith(QDir::homePath())) << chosen.path.toStdString();
    EXPECT_TRUE(chosen.path.endsWith(QStringLiteral("Tarnell VR5-XP/archive.sqlite")));
    const QString nested = path(QStringLiteral("a/b/c/archive.sqlite"));
    settings.writeString(QStringLiteral("Settings"), QStringLiteral("Archive Location"), nested);
    JointArchive archive;
    ASSERT_TRUE(archive.open(settings)) << archive.error().toStdString();
    EXPECT_TRUE(QFileInfo::exists(nested));
    EXPECT_TRUE(archive.describe().contains(QStringLiteral("SQLite")));
}

TEST(ArchiveLocationTest, ReadsAddressesAndRefusesPasswords) {
    using K = ArchiveLocation::Kind;
    struct Case {
        const char* text;
        K kind;
        const char* user;
        const char* host;
        int port;
        const char* database;
    } cases[] = {
        {"postgresql://qa@db.example:6543/archive", K::Postgres, "qa", "db.example", 6543,
         "archive"},
        {"postgres://qa@db.example/archive", K::Postgres, "qa", "db.example", 5432, "archive"},
        {"postgresql://db.example/archive", K::Postgres, "", "db.example", 5432, "archive"},
        {"postgresql://db.example:6543/archive", K::Postgres, "", "db.example", 6543, "archive"},
        {"postgresql://qa:secret@db.example/archive", K::Invalid, "", "", 0, ""},
        {"postgresql://qa@db.example/", K::Invalid, "", "", 0, ""},
        {"postgresql://qa:secret@db.example/", K::Invalid, "", "", 0, ""},
        {"postgresql://qa:secret@/archive", K::Invalid, "", "", 0, ""},
        {"postgresql:///archive", K::Invalid, "", "", 0, ""},
        {"mysql://qa@db/archive", K::Invalid, "", "", 0, ""},
        {"/srv/archive.sqlite", K::Sqlite, "", "", 0, ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        const ArchiveLocation l = ArchiveLocation::parse(QString::fromLatin1(c.text));
        EXPECT_EQ(l.kind, c.kind) << l.error.toStdString();
        if (c.kind == K::Invalid) {
            EXPECT_FALSE(l.error.isEmpty());
            EXPECT_FALSE(l.error.contains(QStringLiteral("secret")));
        }
        if (c.kind != K::Postgres) continue;
        EXPECT_EQ(l.user, QString::fromLatin1(c.user));
        EXPECT_EQ(l.host, QString::fromLatin1(c.host));
        EXPECT_EQ(l.port, c.port);
        EXPECT_EQ(l.database, QString::fromLatin1(c.database));
    }
}

}  // namespace vr5::test
