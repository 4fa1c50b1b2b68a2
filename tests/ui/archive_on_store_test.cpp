// Reports archived as they are stored, the archive's settings, and a failing archive that never
// fails what was stored.
#include "ui/archive/archive_on_store.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>

#include "archive_ui_support.h"
#include "report/vr5xp_doc.h"
#include "settings/settings_keys.h"
#include "settings/settings_store.h"
#include "ui/main_frame.h"
#include "ui/remarks_dlg.h"
#include "ui/settings/settings_dlg.h"
#include "ui_support.h"

namespace vr5 {
namespace {

// The messages saying a report was not archived, closed once counted.
int takeNotArchivedMessages(QString* text = nullptr) {
    int count = 0;
    for (QWidget* w : QApplication::topLevelWidgets()) {
        auto* box = qobject_cast<QMessageBox*>(w);
        if (!box || box->objectName() != QString::fromLatin1(kNotArchivedObject)) continue;
        EXPECT_FALSE(box->isModal());
        if (text) *text = box->text();
        ++count;
        box->close();
    }
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return count;
}

TEST(ArchiveOnStore, ArchivesWhenTheSettingsSayAndAFailureOnlyTells) {
    test::ArchiveInFolder place;
    QTemporaryDir dir;
    const QByteArray report = test::describedReport(QStringLiteral("plain_hydraulic"));
    const QString stored = dir.filePath(QStringLiteral("VR Job 1 Joint 1 by E.tjr"));
    ASSERT_TRUE(test::putFile(stored, report));
    const QString notAnArchive = dir.filePath(QStringLiteral("text.sqlite"));
    ASSERT_TRUE(test::putFile(notAnArchive, "no database\n"));
    const struct {
        const char* what;
        int setting;  // -1: never set
        QString location;
        QString path;
        bool archived;
        const char* failure;  // what the one failure says; null for none
    } cases[] = {
        {"on unless set", -1, place.path(), stored, true, nullptr},
        {"on", 1, place.path(), stored, true, nullptr},
        {"off", 0, place.path(), stored, false, nullptr},
        {"an archive that is no database", 1, notAnArchive, stored, false, "not an SQLite"},
        {"a password in the address", 1, QStringLiteral("postgresql://u:secret@localhost/a"),
         stored, false, "password"},
        {"a report that has gone", 1, place.path(), dir.filePath(QStringLiteral("gone.tjr")), false,
         "gone.tjr"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        QFile::remove(place.path());
        MemorySettingsStore settings;
        if (c.setting >= 0) settings.write(keys::ArchiveDownloads, c.setting);
        test::ArchiveInFolder::name(c.location);
        QStringList failures;
        archiveStoredReport(settings, c.path, [&](const QString& why) { failures << why; });
        ASSERT_TRUE(waitForStoredReports(30000));
        if (c.failure) {
            ASSERT_EQ(failures.size(), 1);
            EXPECT_TRUE(failures[0].contains(QString::fromUtf8(c.failure)))
                << failures[0].toStdString();
        } else {
            EXPECT_TRUE(failures.isEmpty()) << failures.join(u'\n').toStdString();
        }
        EXPECT_EQ(test::fileBytes(stored), report);
        EXPECT_EQ(test::fileBytes(notAnArchive), QByteArray("no database\n"));
        if (c.archived) {
            const QList<ArchivedReport> listed = place.open()->list();
            ASSERT_EQ(listed.size(), 1);
            EXPECT_EQ(listed[0].sha256, sha256Hex(report));
        } else if (c.location == place.path()) {
            // Nothing to store: not even an empty archive is made.
            EXPECT_FALSE(QFile::exists(place.path()));
        }
    }
}

// Append Notes: the new version goes into the archive beside the old one; an archive that
// cannot take it says so once, and the notes are appended all the same.
TEST(ArchiveOnStore, AppendNotesArchivesTheNewVersionBesideTheOld) {
    for (const bool broken : {false, true}) {
        SCOPED_TRACE(broken ? "a broken archive" : "an archive");
        test::ArchiveInFolder place;
        QTemporaryDir dir;
        const QString path = test::writeFixture(dir, QStringLiteral("plain_hydraulic"));
        const QByteArray before = test::fileBytes(path);
        if (broken) {
            ASSERT_TRUE(test::putFile(place.path(), "no database\n"));
        } else {
            ASSERT_EQ(place.open()->importFiles({path}).fresh, 1);
        }
        MemorySettingsStore settings;
        test::ScriptedPrompter prompter;
        prompter.answers = {Prompter::Answer::Yes};
        CMainFrame frame(settings, prompter);
        ASSERT_TRUE(frame.openFile(path));
        QTimer::singleShot(0, [] {
            auto* dialog = qobject_cast<CRemarks*>(QApplication::activeModalWidget());
            ASSERT_NE(dialog, nullptr);
            QTest::keyClicks(dialog->editBox(), QStringLiteral("Bead even"));
            dialog->okButton()->click();
        });
        frame.action(Command::AppendNotes)->trigger();
        ASSERT_TRUE(waitForStoredReports(30000));
        const QByteArray after = test::fileBytes(path);
        ASSERT_NE(after, before);
        EXPECT_EQ(frame.document().record().fields.notes, QStringLiteral("Joint OK + Bead even"));
        QString said;
        EXPECT_EQ(takeNotArchivedMessages(&said), broken ? 1 : 0);
        if (broken) {
            EXPECT_TRUE(said.contains(u"not archived")) << said.toStdString();
            EXPECT_EQ(test::fileBytes(place.path()), QByteArray("no database\n"));
            continue;
        }
        auto archive = place.open();
        QStringList keys;
        for (const ArchivedReport& r : archive->list()) keys << r.sha256;
        keys.sort();
        QStringList wanted{sha256Hex(before), sha256Hex(after)};
        wanted.sort();
        EXPECT_EQ(keys, wanted);
        EXPECT_EQ(archive->verify(path).answer, VerifyResult::Answer::Identical);
    }
}

// Restores VR5XP_ARCHIVE as it was.
class NoArchiveVariable {
public:
    NoArchiveVariable()
        : value_(qgetenv("VR5XP_ARCHIVE")), set_(qEnvironmentVariableIsSet("VR5XP_ARCHIVE")) {
        qunsetenv("VR5XP_ARCHIVE");
    }
    ~NoArchiveVariable() {
        if (set_) qputenv("VR5XP_ARCHIVE", value_);
    }

private:
    QByteArray value_;
    bool set_;
};

TEST(ArchiveSettings, TheDialogStoresTheArchiveChoicesAndNeverAPassword) {
    NoArchiveVariable unset;
    const struct {
        const char* what;
        bool tick;
        QString typed;
        bool accepted;
        QString stored;  // "Archive Location" afterwards
        const char* where;
    } cases[] = {
        {"the defaults", true, {}, true, {}, "SQLite "},
        {"another file, off", false, QStringLiteral(" /srv/qa/archive.sqlite "), true,
         QStringLiteral("/srv/qa/archive.sqlite"), "SQLite /srv/qa/archive.sqlite"},
        {"a shared database", true, QStringLiteral("postgresql://qa@db.example:5433/joints"), true,
         QStringLiteral("postgresql://qa@db.example:5433/joints"),
         "PostgreSQL qa@db.example:5433/joints"},
        {"a password in the address", true, QStringLiteral("postgresql://qa:secret@db/joints"),
         false, QStringLiteral("before"), "password"},
        {"an address of no database", true, QStringLiteral("https://db.example/joints"), false,
         QStringLiteral("before"), "neither a file nor"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        MemorySettingsStore settings;
        settings.write(keys::ArchiveLocation, QStringLiteral("before"));
        settings.write(keys::ArchiveDownloads, 1);
        ProgramState state;
        test::ScriptedPrompter prompter;
        CSettingsDlg dialog({settings, state, prompter}, QStringList());
        EXPECT_TRUE(dialog.archiveDownloadsBox()->isChecked());
        EXPECT_EQ(dialog.archiveLocationBox()->text(), QStringLiteral("before"));
        dialog.show();
        dialog.archiveDownloadsBox()->setChecked(c.tick);
        dialog.archiveLocationBox()->setText(c.typed);
        EXPECT_TRUE(dialog.archiveWhereLabel()->text().contains(QString::fromUtf8(c.where)))
            << dialog.archiveWhereLabel()->text().toStdString();
        dialog.okButton()->click();
        EXPECT_EQ(dialog.result() == QDialog::Accepted, c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        EXPECT_EQ(prompter.messages.size(), c.accepted ? 0 : 1);
        EXPECT_EQ(settings.read(keys::ArchiveLocation), c.stored);
        EXPECT_EQ(settings.read(keys::ArchiveDownloads, -1), c.accepted ? (c.tick ? 1 : 0) : 1);
        if (!c.accepted) {
            EXPECT_EQ(dialog.focusWidget(), dialog.archiveLocationBox());
        }
    }
    // The variable decides wherever the settings point, and the dialog says so.
    qputenv("VR5XP_ARCHIVE", "postgresql://qa@db.example/joints");
    const QString where = CSettingsDlg::archiveWhereText(QStringLiteral("/srv/qa/archive.sqlite"));
    qunsetenv("VR5XP_ARCHIVE");
    EXPECT_TRUE(where.contains(u"VR5XP_ARCHIVE")) << where.toStdString();
    EXPECT_TRUE(where.contains(u"PostgreSQL qa@db.example:5432/joints")) << where.toStdString();
}

}  // namespace
}  // namespace vr5
