// The server database of a practice: where the application finds it, its failures at
// start-up, and the administration tool that prepares, fills and copies it.

#include "AppError.h"
#include "DatabaseTransfer.h"
#include "Dataset.h"
#include "PostgresStore.h"
#include "ScopedEnvironment.h"
#include "ScriptedServices.h"
#include "ShippedFoods.h"
#include "SqliteStore.h"
#include "Startup.h"
#include "StoreLocation.h"
#include "TDM.h"
#include "TestDatabase.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSqlDatabase>
#include <QSqlQuery>
#include <QTemporaryDir>
#include <QTest>
#include <memory>

using What = ScriptedServices::What;

namespace {

// A database of its own on the test server, without tables, dropped at the end.
class ServerDatabase {
public:
    explicit ServerDatabase(const QString& what)
        : name_(QStringLiteral("nutrilo_s%1_%2").arg(QCoreApplication::applicationPid()).arg(what)),
          uri_(TestDatabase::createServerDatabase(name_))
    {
    }
    ~ServerDatabase() { TestDatabase::dropServerDatabase(name_); }
    const QString& uri() const { return uri_; }

private:
    QString name_;
    QString uri_;
};

struct ToolRun {
    int exitCode = -1;
    QString out;
    QString err;
};

ToolRun runTool(const QStringList& arguments)
{
    QProcess tool;
    tool.start(qEnvironmentVariable("NUTRILO_DB_TOOL"), arguments);
    ToolRun run;
    if (!tool.waitForFinished(120000) || tool.exitStatus() != QProcess::NormalExit)
        return run;
    run.exitCode = tool.exitCode();
    run.out = QString::fromUtf8(tool.readAllStandardOutput());
    run.err = QString::fromUtf8(tool.readAllStandardError());
    return run;
}

// The shipped foods and the shipped dishes, which are foods too.
int shippedFoodCount()
{
    QFile f(qEnvironmentVariable("NUTRILO_SOURCE_DIR") + QStringLiteral("/data/alimenti.tsv"));
    return f.open(QIODevice::ReadOnly)
               ? int(DatabaseTransfer::foodsFromTable(f).size() + ShippedFoods::recipes().size())
               : -1;
}

QApplication& app()
{
    return *qobject_cast<QApplication*>(QCoreApplication::instance());
}

} // namespace

#define REQUIRE_SERVER()                                                                           \
    do {                                                                                           \
        if (TestDatabase::server().isEmpty()) {                                                    \
            if (qEnvironmentVariableIsSet("NUTRILO_TEST_REQUIRE_SERVER"))                          \
                QFAIL("no server in NUTRILO_TEST_POSTGRESQL");                                     \
            QSKIP("needs a server in NUTRILO_TEST_POSTGRESQL");                                    \
        }                                                                                          \
    } while (false)

class TestServerStore : public QObject {
    Q_OBJECT

private slots:
    void locationFromTheEnvironment()
    {
        {
            ScopedEnvironment unset(StoreLocation::variable(), QString());
            QCOMPARE(StoreLocation::chosen(QStringLiteral("alimenti.mdb")),
                     QStringLiteral("alimenti.mdb"));
        }
        {
            ScopedEnvironment server(StoreLocation::variable(),
                                     QStringLiteral("postgresql://anna@studio:5432/nutrilo"));
            QCOMPARE(StoreLocation::chosen(QStringLiteral("alimenti.mdb")),
                     QStringLiteral("postgresql://anna@studio:5432/nutrilo"));
        }
        {
            // A workstation meant for the server never quietly works on a file.
            ScopedEnvironment file(StoreLocation::variable(), QStringLiteral("/srv/alimenti.mdb"));
            try {
                StoreLocation::chosen(QStringLiteral("alimenti.mdb"));
                QFAIL("a file name taken for a server");
            } catch (const DatabaseError& e) {
                QVERIFY2(e.message().contains(QStringLiteral("NUTRILO_DATABASE")),
                         qPrintable(e.message()));
            }
        }
        // A password in the URI is refused, and not repeated in the message.
        try {
            PostgresStore store(QStringLiteral("postgresql://anna:segreta@127.0.0.1:1/nutrilo"));
            QFAIL("a password in the URI accepted");
        } catch (const DatabaseError& e) {
            QVERIFY2(e.message().contains(QStringLiteral("PGPASSWORD")), qPrintable(e.message()));
            QVERIFY(!e.message().contains(QStringLiteral("segreta")));
        }
    }

    void startupFailureOnTheServerPath_data()
    {
        QTest::addColumn<QString>("setup");
        QTest::addColumn<QString>("inMessage");
        QTest::newRow("server not reached") << "unreachable"
                                            << "127.0.0.1:1";
        QTest::newRow("not an address") << "file"
                                        << "NUTRILO_DATABASE";
        QTest::newRow("tables missing") << "empty"
                                        << "manca la tabella 'alimenti'";
        QTest::newRow("wrong password") << "password"
                                        << "ha rifiutato l'accesso";
        QTest::newRow("database missing") << "nodatabase"
                                          << "non esiste il database 'nessuno'";
    }
    void startupFailureOnTheServerPath()
    {
        QFETCH(QString, setup);
        QFETCH(QString, inMessage);
        QString uri = QStringLiteral("postgresql://nutrilo@127.0.0.1:1/nutrilo");
        std::unique_ptr<ServerDatabase> empty;
        std::unique_ptr<ScopedEnvironment> password;
        if (setup == QLatin1String("file")) {
            uri = QStringLiteral("alimenti.mdb");
        } else if (setup != QLatin1String("unreachable")) {
            REQUIRE_SERVER();
            empty = std::make_unique<ServerDatabase>(QStringLiteral("empty"));
            uri = empty->uri();
            if (setup == QLatin1String("password"))
                password =
                    std::make_unique<ScopedEnvironment>("PGPASSWORD", QStringLiteral("sbagliata"));
            if (setup == QLatin1String("nodatabase"))
                uri = uri.left(uri.lastIndexOf(QLatin1Char('/'))) + QStringLiteral("/nessuno");
        }
        ScopedEnvironment chosen(StoreLocation::variable(), uri);
        ScriptedServices services;
        QTemporaryDir folder;
        const QString previous = QDir::currentPath();
        QDir::setCurrent(folder.path());
        Startup::Objects objects = Startup::create(app());
        const int exitCode = objects.exitCode;
        const bool created = objects.dm || objects.form;
        Startup::destroy(objects);
        QDir::setCurrent(previous);
        QCOMPARE(exitCode, 1);
        QVERIFY(!created);
        const QStringList boxes = services.textsOf(What::AppError);
        QCOMPARE(boxes.size(), 1);
        QVERIFY2(boxes.first().startsWith(QStringLiteral("DatabaseError: ")) &&
                     boxes.first().contains(inMessage),
                 qPrintable(boxes.first()));
        // No file was made in the working directory instead.
        QVERIFY(!QFile::exists(folder.filePath(QStringLiteral("alimenti.mdb"))));
    }

    void toolPreparesAnEmptyDatabaseOnly()
    {
        REQUIRE_SERVER();
        ServerDatabase db(QStringLiteral("init"));
        const ToolRun first = runTool({QStringLiteral("init"), db.uri()});
        QVERIFY2(first.exitCode == 0, qPrintable(first.err));
        const int foods = shippedFoodCount();
        QVERIFY(foods > 300);
        QVERIFY2(
            first.out.contains(QStringLiteral("%1 alimenti e %1 pannelli nutrizionali").arg(foods)),
            qPrintable(first.out));
        // The dishes among them, with their ingredients, the foods' groups and portions.
        const QList<Recipe> recipes = ShippedFoods::recipes();
        qsizetype ingredients = 0;
        for (const Recipe& r : recipes)
            ingredients += r.ingredients.size();
        QVERIFY2(first.out.contains(QStringLiteral("fra cui %1 ricette (%2 ingredienti); %3 "
                                                   "alimenti assegnati a un gruppo, %4 porzioni.")
                                        .arg(recipes.size())
                                        .arg(ingredients)
                                        .arg(ShippedFoods::groups().size())
                                        .arg(ShippedFoods::portions().size())),
                 qPrintable(first.out));
        {
            ScriptedServices services;
            TDM dm(db.uri());
            QCOMPARE(dm.alimenti->recordCount(), foods);
            QCOMPARE(dm.utente->recordCount(), 0);
            QCOMPARE(dm.foodPanels().size(), foods);
            QCOMPARE(dm.foodPanels().find(QStringLiteral("Pasta di semola, cruda"))->source,
                     QStringLiteral("USDA SR 20420"));
            QCOMPARE(dm.groupOf(QStringLiteral("Pasta al pomodoro")),
                     QStringLiteral("Primi piatti"));
        }
        // A second init meets a database that is not empty, and writes nothing.
        const ToolRun second = runTool({QStringLiteral("init"), db.uri()});
        QCOMPARE(second.exitCode, 1);
        QVERIFY2(second.err.contains(QStringLiteral("non è vuoto")), qPrintable(second.err));
        QVERIFY(second.err.startsWith(QStringLiteral("nutrilo-db: ")));
        ScriptedServices services;
        TDM dm(db.uri());
        QCOMPARE(dm.alimenti->recordCount(), foods);

        // A server that is not reached, and a call without its arguments.
        const ToolRun unreachable =
            runTool({QStringLiteral("init"), QStringLiteral("postgresql://x@127.0.0.1:1/y")});
        QCOMPARE(unreachable.exitCode, 1);
        QVERIFY2(unreachable.err.contains(QStringLiteral("Impossibile raggiungere il server")),
                 qPrintable(unreachable.err));
        QCOMPARE(runTool({QStringLiteral("import")}).exitCode, 2);
    }

    void importAndExportKeepEverything()
    {
        REQUIRE_SERVER();
        // A practice's file: people numbered with a gap, menus, a food with empty values.
        TestDatabase file;
        file.addFood(QStringLiteral("Mela"), 52, 0.3, QVariant(), 14);
        file.addFood(QStringLiteral("Caffè, in tazza"), 2);
        const qint64 anna = file.addPerson(QStringLiteral("Anna"), {{"peso", 60}, {"sesso", "F"}});
        const qint64 gone = file.addPerson(QStringLiteral("Bruno"));
        const qint64 carla = file.addPerson(QStringLiteral("Carla"), {{"sport", "Nuoto"}});
        file.exec(QStringLiteral("DELETE FROM Utenti WHERE ID = ?"), {gone});
        file.addMenuRow(anna, 101, QStringLiteral("Mela"), QStringLiteral("150"));
        file.addMenuRow(carla, 719, QStringLiteral("Caffè, in tazza"), QVariant());
        file.exec(QStringLiteral("INSERT INTO nutrienti (Alimento, fonte, fibra, calcio) VALUES "
                                 "('Mela', 'manuale', 2.4, NULL)"));
        file.exec(QStringLiteral("INSERT INTO alternative (ID_Utente, ID_Combo, posizione, "
                                 "Alimento, Equivalente, grammi) VALUES (?, 101, 1, 'Mela', "
                                 "'Pera', 150)"),
                  {anna});
        // Every table goes across, the slots' alternatives too.
        const auto withAlternatives = [](const RecordStore& store) {
            QList<QVariantList> rows = TestDatabase::everything(store);
            for (const StoredRow& row : store.readTable(TableSchema::alternative()))
                rows << QVariantList(row.values.begin(), row.values.end());
            return rows;
        };
        QList<QVariantList> original;
        {
            SqliteStore store(file.path());
            original = withAlternatives(store);
        }
        QCOMPARE(original.last().value(4).toString(), QStringLiteral("Pera"));

        ServerDatabase server(QStringLiteral("import"));
        const DatabaseTransfer::Counts counts =
            DatabaseTransfer::importFile(file.path(), server.uri());
        QCOMPARE(counts.foods, 2);
        QCOMPARE(counts.people, 2);
        QCOMPARE(counts.menuRows, 2);
        QCOMPARE(counts.panels, 1);
        {
            PostgresStore store(server.uri());
            QCOMPARE(withAlternatives(store), original);
        }
        {
            // The next person gets the number after the highest one copied.
            ScriptedServices services;
            TDM dm(server.uri());
            dm.utente->insert();
            dm.utenteNome->setAsString(QStringLiteral("Dario"));
            dm.utente->post();
            QCOMPARE(dm.utenteID->asInteger(), int(carla + 1));
            dm.utente->deleteRecord();
        }

        // Back into a new file: the same rows; an existing file is never overwritten.
        QTemporaryDir folder;
        const QString copy = folder.filePath(QStringLiteral("copia.mdb"));
        DatabaseTransfer::exportServer(server.uri(), copy);
        {
            SqliteStore store(copy);
            QCOMPARE(withAlternatives(store), original);
        }
        const ToolRun again = runTool({QStringLiteral("export"), server.uri(), copy});
        QCOMPARE(again.exitCode, 1);
        QVERIFY2(again.err.contains(QStringLiteral("esiste già")), qPrintable(again.err));
        QVERIFY(!QFile::exists(copy + QStringLiteral(".partial")));
    }

    // A file of the previous version (no nutrient table) is copied whole onto the server,
    // which gets the panels of its foods still as shipped; a backup of it is accepted
    // by restore, and an export writes a file with the four tables.
    void previousVersionIsCopied()
    {
        REQUIRE_SERVER();
        TestDatabase file;
        file.exec(QStringLiteral("DROP TABLE nutrienti"));
        file.exec(QStringLiteral("INSERT INTO alimenti (Alimento, \"%edibile\", Acqua, Proteine, "
                                 "Lipidi, Carboidrati, kcal100) VALUES ('Pasta di semola, cruda', "
                                 "100, 9.9, 13.04, 1.51, 74.67, 371)"));
        file.addFood(QStringLiteral("Torta della nonna"), 380);
        const qint64 anna = file.addPerson(QStringLiteral("Anna"));
        file.addMenuRow(anna, 101, QStringLiteral("Torta della nonna"), QStringLiteral("50"));
        QTemporaryDir folder;
        const QString backup = folder.filePath(QStringLiteral("copia.mdb"));
        const ToolRun saved = runTool({QStringLiteral("backup"), file.path(), backup});
        QVERIFY2(saved.exitCode == 0, qPrintable(saved.err));
        QVERIFY2(saved.out.contains(QStringLiteral("2 alimenti, 1 persone, 1 righe di menu, 0 "
                                                   "pannelli nutrizionali")),
                 qPrintable(saved.out));

        ServerDatabase server(QStringLiteral("previous"));
        const ToolRun imported = runTool({QStringLiteral("import"), file.path(), server.uri()});
        QVERIFY2(imported.exitCode == 0, qPrintable(imported.err));
        QVERIFY2(imported.out.contains(QStringLiteral("1 pannelli nutrizionali")),
                 qPrintable(imported.out));
        const auto serverPanels = [&server] {
            PostgresStore store(server.uri());
            QStringList names;
            for (const StoredRow& row : store.readTable(TableSchema::nutrienti()))
                names << row.values.first().toString();
            return names;
        };
        QCOMPARE(serverPanels(), QStringList{QStringLiteral("Pasta di semola, cruda")});
        // The backup of the previous version goes back over it with --force.
        const ToolRun restored =
            runTool({QStringLiteral("restore"), QStringLiteral("--force"), backup, server.uri()});
        QVERIFY2(restored.exitCode == 0, qPrintable(restored.err));
        QCOMPARE(serverPanels(), QStringList{QStringLiteral("Pasta di semola, cruda")});

        const QString exported = folder.filePath(QStringLiteral("esportato.mdb"));
        DatabaseTransfer::exportServer(server.uri(), exported);
        SqliteStore store(exported, SqliteStore::Access::ReadOnly);
        QVERIFY(store.hasTable(TableSchema::nutrienti()));
        QCOMPARE(store.rowCount(TableSchema::nutrienti()), 1);
        QCOMPARE(store.rowCount(TableSchema::dieta()), 1);
    }

    void failedImportWritesNothing()
    {
        REQUIRE_SERVER();
        // A text the server cannot keep, in the last table copied.
        TestDatabase file;
        file.addFood(QStringLiteral("Mela"), 52);
        const qint64 anna = file.addPerson(QStringLiteral("Anna"));
        file.addMenuRow(anna, 101, QStringLiteral("Me") + QChar(0) + QStringLiteral("la"),
                        QStringLiteral("150"));
        ServerDatabase server(QStringLiteral("failed"));
        const ToolRun run = runTool({QStringLiteral("import"), file.path(), server.uri()});
        QCOMPARE(run.exitCode, 1);
        QVERIFY2(run.err.contains(QStringLiteral("'Alimento'")), qPrintable(run.err));
        // Not even the tables are left behind: the copy was one transaction.
        PostgresStore bare(server.uri(), PostgresStore::Opening::Bare);
        QCOMPARE(bare.rowCount(), 0);
        QVERIFY_THROWS_EXCEPTION(DatabaseError, PostgresStore(server.uri()));
    }
};

int main(int argc, char** argv)
{
    QApplication application(argc, argv);
    TestServerStore test;
    return QTest::qExec(&test, argc, argv);
}

#include "test_server_store.moc"
