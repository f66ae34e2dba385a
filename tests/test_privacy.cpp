// The patients' records are private: the working folder, the database file and every copy
// are for their owner only, no message shows a server password, the database file is
// backed up every day, backups are restored only after a check, and a file that is copied
// is only read.

#include "AppError.h"
#include "DatabaseBackup.h"
#include "DatabaseTransfer.h"
#include "Dataset.h"
#include "PostgresStore.h"
#include "ScopedEnvironment.h"
#include "ScriptedServices.h"
#include "SqliteStore.h"
#include "Startup.h"
#include "StoreLocation.h"
#include "TDM.h"
#include "TestDatabase.h"
#include "TestMain.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

using What = ScriptedServices::What;

namespace {

QString modeOf(const QString& path)
{
    struct stat st {};
    if (::stat(QFile::encodeName(path).constData(), &st) != 0)
        return QStringLiteral("missing");
    return QString::number(st.st_mode & 0777, 8);
}

QByteArray checksum(const QString& path)
{
    QFile f(path);
    return f.open(QIODevice::ReadOnly)
               ? QCryptographicHash::hash(f.readAll(), QCryptographicHash::Sha256).toHex()
               : QByteArray();
}

struct ToolRun {
    int exitCode = -1;
    QString output; // standard output and error together
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.setProcessChannelMode(QProcess::MergedChannels);
    tool.start(qEnvironmentVariable("NUTRILO_DB_TOOL"), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.output = QString::fromUtf8(tool.readAll());
    return run;
}

// The start-up of the application in a folder, torn down at the end.
class StartedIn {
public:
    explicit StartedIn(const QString& folder) : previous_(QDir::currentPath())
    {
        QDir::setCurrent(folder);
        objects = Startup::create(*qobject_cast<QApplication*>(QCoreApplication::instance()));
    }
    ~StartedIn()
    {
        Startup::destroy(objects);
        QDir::setCurrent(previous_);
    }
    Startup::Objects objects;

private:
    QString previous_;
};

// While it lives, the process acts as the unprivileged user "nobody" when it runs as root,
// so that file rights are enforced as for a user.
class Unprivileged {
public:
    Unprivileged()
    {
        const passwd* nobody = ::getpwnam("nobody");
        if (::geteuid() == 0 && nobody)
            active_ = ::setegid(nobody->pw_gid) == 0 && ::seteuid(nobody->pw_uid) == 0;
    }
    ~Unprivileged()
    {
        if (active_) {
            [[maybe_unused]] const int u = ::seteuid(0);
            [[maybe_unused]] const int g = ::setegid(0);
        }
    }

private:
    bool active_ = false;
};

// A practice's file: a food, a person with a menu row.
void fill(TestDatabase& db, const QString& person = QStringLiteral("Anna"))
{
    db.addFood(QStringLiteral("Mela"), 52);
    db.addMenuRow(db.addPerson(person), 101, QStringLiteral("Mela"), QStringLiteral("150"));
}

} // namespace

class TestPrivacy : public QObject {
    Q_OBJECT

private slots:
    void initTestCase()
    {
        SKIP_UNLESS_STORE_AVAILABLE();
        // The usual umask, which would leave new files readable by everyone.
        ::umask(022);
    }

    void filesAreForTheirOwnerOnly()
    {
        SKIP_ON_SERVER();
        TestDatabase db;
        fill(db);
        QFile::copy(qEnvironmentVariable("NUTRILO_SHIPPED_DIR") + QStringLiteral("/default.jpg"),
                    db.folder() + QStringLiteral("/default.jpg"));
        // A working folder and a database that an older version or a copy left open.
        QFile::setPermissions(db.folder(), QFile::permissions(db.folder()) | QFile::ReadGroup |
                                               QFile::ExeGroup | QFile::ReadOther |
                                               QFile::ExeOther);
        QFile::setPermissions(db.path(),
                              QFile::permissions(db.path()) | QFile::ReadGroup | QFile::ReadOther);
        QCOMPARE(modeOf(db.folder()), QStringLiteral("755"));
        QCOMPARE(modeOf(db.path()), QStringLiteral("644"));
        {
            ScriptedServices services;
            StartedIn started(db.folder());
            QCOMPARE(started.objects.exitCode, 0);
            QCOMPARE(modeOf(db.folder()), QStringLiteral("700"));
            QCOMPARE(modeOf(db.path()), QStringLiteral("600"));
            QVERIFY2(services.calls.isEmpty(), qPrintable(services.messages().join('|')));
            // The companions SQLite makes while the application has the file open.
            DM->utente->edit();
            DM->utenteNome->setAsString(QStringLiteral("Anna Rossi"));
            DM->utente->post();
            QCOMPARE(modeOf(db.path() + QStringLiteral("-wal")), QStringLiteral("600"));
            QCOMPARE(modeOf(db.path() + QStringLiteral("-shm")), QStringLiteral("600"));
            // The first start-up made the day's backup.
            const QString backups = db.folder() + QStringLiteral("/backup");
            QCOMPARE(DatabaseBackup::backupsIn(backups).size(), 1);
            QCOMPARE(modeOf(backups), QStringLiteral("700"));
            QCOMPARE(
                modeOf(backups + QLatin1Char('/') + DatabaseBackup::backupsIn(backups).first()),
                QStringLiteral("600"));
        }
        {
            // Not repeated within the day.
            ScriptedServices services;
            StartedIn again(db.folder());
            QCOMPARE(again.objects.exitCode, 0);
            QCOMPARE(DatabaseBackup::backupsIn(db.folder() + QStringLiteral("/backup")).size(), 1);
        }
        // What the tool and the store write.
        QTemporaryDir out;
        const QString created = out.filePath(QStringLiteral("nuovo.mdb"));
        SqliteStore::createDatabase(created);
        QCOMPARE(modeOf(created), QStringLiteral("600"));
        const QString copy = out.filePath(QStringLiteral("copia.mdb"));
        const ToolRun run = runTool({QStringLiteral("backup"), db.path(), copy});
        QVERIFY2(run.exitCode == 0, qPrintable(run.output));
        QCOMPARE(modeOf(copy), QStringLiteral("600"));
        const QString restored = out.filePath(QStringLiteral("rimesso.mdb"));
        QCOMPARE(runTool({QStringLiteral("restore"), copy, restored}).exitCode, 0);
        QCOMPARE(modeOf(restored), QStringLiteral("600"));
    }

    void passwordsAreNeverShown()
    {
        SKIP_ON_SERVER();
        const QStringList locations{
            QStringLiteral("postgresql://anna:segreta@127.0.0.1:99999/nutrilo"), // bad port
            QStringLiteral("postgresq://anna:segreta@127.0.0.1/nutrilo"),        // misspelt
            QStringLiteral("postgresql:anna:segreta@127.0.0.1/nutrilo"),         // no "//"
            QStringLiteral("postgresql://anna:se/gr?eta@127.0.0.1:1/nutrilo"),   // odd password
            QStringLiteral("postgresql://anna:segreta@127.0.0.1:1/nutrilo"),     // user part
            QStringLiteral("postgresql://anna@127.0.0.1:1/nutrilo?password=segreta"),
            QStringLiteral("postgresql://anna@127.0.0.1:1/nutrilo?sslmode=require&pass%77ord="
                           "segreta")};
        // A connection string is no address, but it is shown without its password too.
        QCOMPARE(StoreLocation::shown(QStringLiteral("host=h password='se gr' dbname=n")),
                 QStringLiteral("host=h password=*** dbname=n"));
        QTemporaryDir folder;
        TestDatabase db;
        fill(db);
        const QString backup = folder.filePath(QStringLiteral("copia.mdb"));
        SqliteStore(db.path()).copyInto(backup);
        for (const QString& location : locations) {
            const QByteArray where = location.toUtf8();
            const QString shown = StoreLocation::shown(location);
            QVERIFY2(!shown.contains(QStringLiteral("segreta")) && !shown.contains("gr?eta"),
                     where);
            QVERIFY2(shown.contains(QStringLiteral("127.0.0.1")), qPrintable(shown));

            // The start-up failure on the location.
            ScopedEnvironment chosen(StoreLocation::variable(), location);
            ScriptedServices services;
            {
                StartedIn started(folder.path());
                QCOMPARE(started.objects.exitCode, 1);
            }
            const QStringList boxes = services.textsOf(What::AppError);
            QCOMPARE(boxes.size(), 1);
            QVERIFY2(!boxes.first().contains(QStringLiteral("segreta")) &&
                         !boxes.first().contains(QStringLiteral("gr?eta")),
                     qPrintable(boxes.first()));
            if (location.contains(QStringLiteral("ssword=")))
                QVERIFY2(boxes.first().contains(QStringLiteral("PGPASSWORD")),
                         qPrintable(boxes.first()));

            // Every command of the tool that is given the location.
            for (const QStringList& args :
                 {QStringList{QStringLiteral("init"), location},
                  QStringList{QStringLiteral("export"), location, folder.filePath("x.mdb")},
                  QStringList{QStringLiteral("backup"), location, folder.filePath("y.mdb")},
                  QStringList{QStringLiteral("restore"), location, folder.filePath("z.mdb")},
                  QStringList{QStringLiteral("restore"), backup, location}}) {
                const ToolRun run = runTool(args);
                QVERIFY2(run.exitCode == 1, qPrintable(args.join(' ') + ": " + run.output));
                QVERIFY2(!run.output.contains(QStringLiteral("segreta")) &&
                             !run.output.contains(QStringLiteral("gr?eta")),
                         qPrintable(run.output));
            }
        }
        QCOMPARE(QDir(folder.path()).entryList(QDir::Files), QStringList{"copia.mdb"});
    }

    void dailyBackupsAreKeptFourteenDays()
    {
        SKIP_ON_SERVER();
        TestDatabase db;
        fill(db);
        const QString backups = DatabaseBackup::folderOf(db.path());
        QVERIFY(QDir().mkpath(backups));
        const QDateTime now = QDateTime::currentDateTime();
        for (int day = 2; day <= 16; ++day) {
            QFile old(backups + QLatin1Char('/') + DatabaseBackup::nameAt(now.addDays(-day)));
            QVERIFY(old.open(QIODevice::WriteOnly));
        }
        // Files that are not backups are never removed.
        for (const char* other : {"note.txt", "alimenti-vecchio.mdb", "alimenti-20000101.mdb"}) {
            QFile f(backups + QLatin1Char('/') + QLatin1String(other));
            QVERIFY(f.open(QIODevice::WriteOnly));
        }
        QCOMPARE(DatabaseBackup::backupsIn(backups).size(), 15);
        SqliteStore store(db.path());
        // Another program is in the middle of a write: the copy is the database without it.
        db.exec(QStringLiteral("BEGIN"));
        db.exec(QStringLiteral("INSERT INTO alimenti (Alimento, kcal100) VALUES ('Pera', 57)"));
        QCOMPARE(DatabaseBackup::makeDaily(store, now), QString());
        db.exec(QStringLiteral("COMMIT"));
        QStringList kept = DatabaseBackup::backupsIn(backups);
        QCOMPARE(kept.size(), DatabaseBackup::kept);
        QCOMPARE(kept.first(), DatabaseBackup::nameAt(now));
        QCOMPARE(kept.last(), DatabaseBackup::nameAt(now.addDays(-14)));
        for (const char* other : {"note.txt", "alimenti-vecchio.mdb", "alimenti-20000101.mdb"})
            QVERIFY(QFile::exists(backups + QLatin1Char('/') + QLatin1String(other)));
        {
            SqliteStore copy(backups + QLatin1Char('/') + kept.first(),
                             SqliteStore::Access::ReadOnly);
            QCOMPARE(copy.rowCount(TableSchema::alimenti()), 1);
            QCOMPARE(copy.rowCount(TableSchema::dieta()), 1);
        }
        // Fresh for a day; then the next one, and the oldest goes.
        QCOMPARE(DatabaseBackup::makeDaily(store, now.addSecs(23 * 3600)), QString());
        QCOMPARE(DatabaseBackup::backupsIn(backups), kept);
        QCOMPARE(DatabaseBackup::makeDaily(store, now.addSecs(25 * 3600)), QString());
        kept = DatabaseBackup::backupsIn(backups);
        QCOMPARE(kept.size(), DatabaseBackup::kept);
        QCOMPARE(kept.first(), DatabaseBackup::nameAt(now.addSecs(25 * 3600)));

        // A backup folder that cannot be made: told once, and the start-up goes on.
        TestDatabase blocked;
        fill(blocked);
        QFile wall(DatabaseBackup::folderOf(blocked.path()));
        QVERIFY(wall.open(QIODevice::WriteOnly));
        wall.close();
        ScriptedServices services;
        {
            StartedIn started(blocked.folder());
            QCOMPARE(started.objects.exitCode, 0);
            QVERIFY(started.objects.form && started.objects.users && started.objects.foods);
        }
        const QList<ScriptedServices::Call> told = services.callsOf(What::Dialog);
        QCOMPARE(told.size(), 1);
        QCOMPARE(told.first().kind, MessageKind::Warning);
        QVERIFY2(told.first().text.contains(QStringLiteral("copia di sicurezza")),
                 qPrintable(told.first().text));
        QCOMPARE(services.calls.size(), 1);
    }

    void restoreChecksTheBackupAndAsksForForce()
    {
        SKIP_ON_SERVER();
        TestDatabase db;
        fill(db);
        QTemporaryDir out;
        const QString backup = out.filePath(QStringLiteral("copia.mdb"));
        const QByteArray source = checksum(db.path());
        QCOMPARE(runTool({QStringLiteral("backup"), db.path(), backup}).exitCode, 0);
        // The source was only read.
        QCOMPARE(checksum(db.path()), source);
        QCOMPARE(runTool({QStringLiteral("backup"), db.path(), backup}).exitCode, 1);

        // A damaged backup, and one without the menus, are refused and nothing is written.
        const QString damaged = out.filePath(QStringLiteral("danneggiata.mdb"));
        QVERIFY(QFile::copy(backup, damaged));
        {
            QFile f(damaged);
            QVERIFY(f.open(QIODevice::ReadWrite));
            const QByteArray header = f.read(100);
            const int pageSize = (uchar(header.at(16)) << 8) | uchar(header.at(17));
            QVERIFY(f.size() > 2 * pageSize);
            // The cell pointers of the second page, the root of the foods' table (the last
            // page may be an empty one, whose pointers are not read).
            f.seek(qint64(pageSize) + 8);
            f.write(QByteArray(64, '\xff'));
        }
        const QString partial = out.filePath(QStringLiteral("parziale.mdb"));
        QVERIFY(QFile::copy(backup, partial));
        {
            QFile::setPermissions(partial, QFile::ReadOwner | QFile::WriteOwner);
            TestDatabase::connect(partial, QStringLiteral("partial"));
            QSqlQuery(QSqlDatabase::database(QStringLiteral("partial")))
                .exec(QStringLiteral("DROP TABLE dieta"));
            TestDatabase::disconnect(QStringLiteral("partial"));
        }
        const QString target = out.filePath(QStringLiteral("nuovo.mdb"));
        const ToolRun bad = runTool({QStringLiteral("restore"), damaged, target});
        QCOMPARE(bad.exitCode, 1);
        QVERIFY2(bad.output.contains(QStringLiteral("danneggiato")) ||
                     bad.output.contains(QStringLiteral("non è un database valido")),
                 qPrintable(bad.output));
        const ToolRun lacking = runTool({QStringLiteral("restore"), partial, target});
        QCOMPARE(lacking.exitCode, 1);
        QVERIFY2(lacking.output.contains(QStringLiteral("manca la tabella 'dieta'")),
                 qPrintable(lacking.output));
        QVERIFY(!QFile::exists(target));

        // Onto a new file; over an existing database only with --force.
        const ToolRun fresh = runTool({QStringLiteral("restore"), backup, target});
        QVERIFY2(fresh.exitCode == 0, qPrintable(fresh.output));
        QVERIFY2(fresh.output.contains(QStringLiteral("1 alimenti, 1 persone, 1 righe di menu")),
                 qPrintable(fresh.output));
        TestDatabase other;
        fill(other, QStringLiteral("Bruno"));
        const QString dest = out.filePath(QStringLiteral("studio.mdb"));
        QVERIFY(QFile::copy(other.path(), dest));
        QList<QVariantList> bruno;
        {
            SqliteStore walMode(dest);
            bruno = TestDatabase::everything(walMode);
        }
        const QByteArray before = checksum(dest);
        const ToolRun refused = runTool({QStringLiteral("restore"), backup, dest});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("--force")), qPrintable(refused.output));
        QCOMPARE(checksum(dest), before);
        {
            // Never under a program that has the file open. (No file of it is opened here
            // meanwhile: closing one would drop this process's locks on it.)
            SqliteStore inUse(dest);
            const ToolRun busy =
                runTool({QStringLiteral("restore"), QStringLiteral("--force"), backup, dest});
            QVERIFY2(busy.exitCode == 1, qPrintable(busy.output));
            QVERIFY2(busy.output.contains(QStringLiteral("in uso")), qPrintable(busy.output));
            QCOMPARE(TestDatabase::everything(inUse), bruno);
        }
        const ToolRun forced =
            runTool({QStringLiteral("restore"), QStringLiteral("--force"), backup, dest});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.output));
        SqliteStore restored(dest);
        SqliteStore original(backup, SqliteStore::Access::ReadOnly);
        QCOMPARE(TestDatabase::everything(restored), TestDatabase::everything(original));
        QVERIFY(TestDatabase::everything(restored) != bruno);
        QCOMPARE(modeOf(dest), QStringLiteral("600"));
        QVERIFY(!QFile::exists(dest + QStringLiteral(".restored")));
    }

    void sourcesAreOnlyRead()
    {
        SKIP_ON_SERVER();
        TestDatabase db;
        fill(db);
        // A file in WAL mode that its reader may not write, in a folder it may write and in
        // one it may not.
        QTemporaryDir folder;
        const QString file = folder.filePath(QStringLiteral("alimenti.mdb"));
        QVERIFY(QFile::copy(db.path(), file));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::WriteOwner);
        {
            SqliteStore walMode(file);
        }
        QVERIFY(!QFile::exists(file + QStringLiteral("-wal")));
        QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
        QTemporaryDir out;
        QFile::setPermissions(out.path(),
                              QFile::permissions(out.path()) | QFile::WriteOther | QFile::ExeOther);
        for (const bool folderWritable : {true, false}) {
            QFile::remove(file + QStringLiteral("-wal"));
            QFile::remove(file + QStringLiteral("-shm"));
            QFile::setPermissions(folder.path(),
                                  QFile::ReadOwner | QFile::ExeOwner | QFile::ReadOther |
                                      QFile::ExeOther |
                                      (folderWritable ? QFile::WriteOwner | QFile::WriteOther
                                                      : QFile::Permissions()));
            const QByteArray before = checksum(file);
            Unprivileged nobody;
            try {
                SqliteStore store(file, SqliteStore::Access::ReadOnly);
                QCOMPARE(store.rowCount(TableSchema::dieta()), 1);
                const QString copy =
                    out.filePath(QStringLiteral("copia-%1.mdb").arg(int(folderWritable)));
                DatabaseTransfer::backup(file, copy);
                SqliteStore copied(copy, SqliteStore::Access::ReadOnly);
                QCOMPARE(TestDatabase::everything(copied), TestDatabase::everything(store));
            } catch (const DatabaseError& e) {
                QFAIL(qPrintable(e.message()));
            }
            QCOMPARE(checksum(file), before);
        }
        QFile::setPermissions(folder.path(),
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    // On the server: a file imported, backed up and restored stays as it was; a server
    // database is backed up while in use and restored over its rows only with --force.
    void serverCopies()
    {
        if (!TestDatabase::onServer())
            QSKIP("the server run only");
        TestDatabase server;
        QTemporaryDir out;
        // A practice's file (the fixture's database is on the server in this run).
        const QString source = out.filePath(QStringLiteral("studio.mdb"));
        SqliteStore::createDatabase(source);
        TestDatabase::connect(source, QStringLiteral("source"));
        {
            QSqlQuery q(QSqlDatabase::database(QStringLiteral("source")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO alimenti (Alimento, kcal100) VALUES "
                                          "('Mela', 52)")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO Utenti (Nome) VALUES ('Anna')")));
            QVERIFY(q.exec(QStringLiteral("INSERT INTO dieta (id_utente, id_combo, Alimento, "
                                          "Grammi) VALUES (1, 101, 'Mela', '150')")));
        }
        TestDatabase::disconnect(QStringLiteral("source"));
        const QByteArray before = checksum(source);
        const ToolRun imported = runTool({QStringLiteral("import"), source, server.path()});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.output));
        QCOMPARE(checksum(source), before);
        QVERIFY(!QFile::exists(source + QStringLiteral("-wal")) ||
                QFileInfo(source + QStringLiteral("-wal")).size() == 0);

        // The server database into a new private file, while a workstation holds it open.
        ScriptedServices services;
        TDM workstation(server.path());
        const QString backup = out.filePath(QStringLiteral("server.mdb"));
        const ToolRun saved = runTool({QStringLiteral("backup"), server.path(), backup});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.output));
        QCOMPARE(modeOf(backup), QStringLiteral("600"));
        const QString exported = out.filePath(QStringLiteral("export.mdb"));
        QCOMPARE(runTool({QStringLiteral("export"), server.path(), exported}).exitCode, 0);
        QCOMPARE(modeOf(exported), QStringLiteral("600"));
        {
            SqliteStore a(backup, SqliteStore::Access::ReadOnly);
            SqliteStore b(source, SqliteStore::Access::ReadOnly);
            QCOMPARE(TestDatabase::everything(a), TestDatabase::everything(b));
        }

        // Back onto the server: refused over its rows without --force, whole with it.
        server.exec(QStringLiteral("INSERT INTO utenti (nome) VALUES ('Bruno')"));
        const ToolRun refused = runTool({QStringLiteral("restore"), backup, server.path()});
        QCOMPARE(refused.exitCode, 1);
        QVERIFY2(refused.output.contains(QStringLiteral("--force")), qPrintable(refused.output));
        QCOMPARE(server.rows(QStringLiteral("SELECT count(*) FROM utenti")).first().first().toInt(),
                 2);
        const ToolRun forced =
            runTool({QStringLiteral("restore"), QStringLiteral("--force"), backup, server.path()});
        QVERIFY2(forced.exitCode == 0, qPrintable(forced.output));
        {
            PostgresStore restored(server.path());
            SqliteStore original(backup, SqliteStore::Access::ReadOnly);
            QCOMPARE(TestDatabase::everything(restored), TestDatabase::everything(original));
        }
        // A server database is not backed up by the application.
        QCOMPARE(DatabaseBackup::makeDaily(*workstation.ADOConnection1), QString());
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestPrivacy test;
    return runTests(&test, argc, argv);
}

#include "test_privacy.moc"
