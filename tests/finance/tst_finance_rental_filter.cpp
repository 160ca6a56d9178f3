// The deposits and extras filter over a rentals list: what it lists and sums, how it follows the
// list's changes, and when a short list asks for the next page.

#include "controllers/location/finance_rental_filter.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QTest>

namespace {

// The sources are UTF-8: read as Latin-1, the "é" of "Terminé" would become two characters and no
// longer match the stored word.
QString s(const char *text)
{
    return QString::fromUtf8(text);
}

Location rental(int id, const char *client, const char *fields = "")
{
    // `fields` is pasted in right after the client object, so it must be empty or begin with a
    // comma. The first arg() fills both %1, giving the rental and its client the same id; the
    // second fills %2 and %3 in one pass, so a percent sign in the name is not replaced again.
    const QByteArray json = QStringLiteral(R"({"id": %1, "client": {"id": %1, "nom": "%2"} %3})")
                                .arg(id)
                                .arg(s(client), s(fields))
                                .toUtf8();
    return Location::fromJson(QJsonDocument::fromJson(json).object());
}

QList<int> ids(const FinanceRentalFilter &filter)
{
    QList<int> found;
    // Reads the rows as filtered, in their shown order. The id is dereferenced unchecked, which
    // holds because rental() gives one to each record.
    for (int row = 0; row < filter.count(); ++row)
        found.append(*filter.rentalAt(row)->id());
    return found;
}

} // namespace

// The tests change a PagedList and read the filter laid over it. The filter is given the list's
// address, so the list is declared first and destroyed last. Where no mode is set, the filter
// lists deposits.
class TestFinanceRentalFilter : public QObject
{
    Q_OBJECT

private slots:
    void searchFollowsReplacedRentals()
    {
        PagedList<Location> rentals;
        // Both have a deposit of 10, so only the name decides who is listed.
        rentals.replaceAll({rental(1, "Ali", R"(, "montantCaution": 10)"), rental(2, "Sara", R"(, "montantCaution": 10)")});
        FinanceRentalFilter filter;
        filter.setRentals(&rentals);
        filter.setSearchText(s("ALI"));
        QCOMPARE(ids(filter), QList<int>{1});
        // Same number of rentals, other people: the search reads the new ones.
        rentals.replaceAll({rental(3, "Sara", R"(, "montantCaution": 10)"), rental(4, "Alia", R"(, "montantCaution": 10)")});
        QCOMPARE(ids(filter), QList<int>{4});
        filter.setSearchText({});
        // "Toutes" lifts the type limit and isn't compared as a type: neither rental has one, yet
        // both are listed.
        filter.setTypeFilter(s("Toutes"));
        QCOMPARE(ids(filter), (QList<int>{3, 4}));
    }

    void anAppendedPageKeepsTheShownRows()
    {
        PagedList<Location> rentals;
        rentals.replaceAll({rental(1, "Ali", R"(, "typeCaution": "Garantie bancaire")"), rental(2, "Sara")});
        FinanceRentalFilter filter;
        filter.setRentals(&rentals);
        // The spies start after setRentals(), so the first fill isn't counted.
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        QSignalSpy inserted(&filter, &QAbstractItemModel::rowsInserted);
        rentals.append({rental(3, "Omar", R"(, "montantCaution": "200")"), rental(4, "Nadia"),
                        rental(5, "Ali", R"(, "typeCaution": "Aucune garantie")")});
        QCOMPARE(resets.size(), 0);
        // Of the three appended rentals, 4 has no deposit and is skipped. Rentals 3 and 5 become
        // neighbours in the filtered list and arrive in one insertion; a reset would make a view
        // rebuild the rows it already shows.
        QCOMPARE(inserted.size(), 1);
        QCOMPARE(ids(filter), (QList<int>{1, 3, 5}));
        filter.setSearchText(s("ali"));
        QCOMPARE(ids(filter), (QList<int>{1, 5}));
    }

    void aChangedRentalUpdatesItsCardInPlace()
    {
        PagedList<Location> rentals;
        rentals.replaceAll({rental(1, "Ali", R"(, "montantCaution": 10, "statut": "Terminé")"),
                            rental(2, "Sara", R"(, "montantCaution": 10)")});
        FinanceRentalFilter filter;
        filter.setRentals(&rentals);
        QVERIFY(filter.cardAt(0).value(s("flagged")).toBool());
        QSignalSpy changed(&filter, &QAbstractItemModel::dataChanged);
        QSignalSpy resets(&filter, &QAbstractItemModel::modelReset);
        // This is a copy; the list and the filter learn of the new status only through
        // replaceAt().
        Location returned = rentals.items().at(0);
        returned.setStatutCaution(s("Restitué"));
        rentals.replaceAt(0, returned);
        // The returned deposit still has its amount of 10, so the rental stays listed and its row
        // only needs repainting.
        QCOMPARE(changed.size(), 1);
        QCOMPARE(resets.size(), 0);
        QVERIFY(!filter.cardAt(0).value(s("flagged")).toBool());
        QCOMPARE(filter.data(filter.index(0), PagedListModel::ItemRole).value<Location>().statutCaution(), s("Restitué"));
    }

    void extrasListAndSumTheFees()
    {
        PagedList<Location> rentals;
        // Fees may come as text or as a number; zero and absent fees both keep a rental out.
        rentals.replaceAll({rental(1, "Ali", R"(, "fraisSupplementaires": "120.50")"), rental(2, "Sara", R"(, "fraisSupplementaires": 0)"),
                            rental(3, "Omar")});
        FinanceRentalFilter filter;
        filter.setMode(FinanceRentalFilter::Extras);
        filter.setRentals(&rentals);
        QCOMPARE(ids(filter), QList<int>{1});
        QCOMPARE(filter.totalText(), s("120.50 DH"));
        // The total grows with the pages loaded.
        rentals.append({rental(4, "Nadia", R"(, "fraisSupplementaires": 80)")});
        QCOMPARE(ids(filter), (QList<int>{1, 4}));
        // 120.50 from the first page and 80 from the second.
        QCOMPARE(filter.totalFees(), 200.5);
        QCOMPARE(filter.totalText(), s("200.50 DH"));
    }

    void aShortListAsksForTheNextPage_data()
    {
        QTest::addColumn<bool>("hasMore");
        QTest::addColumn<bool>("loading");
        QTest::addColumn<qreal>("contentHeight");
        QTest::addColumn<bool>("asked");
        // The heights are held against a view of 600: 120 leaves room for more, 900 doesn't. Even
        // then nothing is asked when no page is left or a load is already running.
        QTest::addRow("short, more exist") << true << false << 120.0 << true;
        QTest::addRow("empty, more exist") << true << false << 0.0 << true;
        QTest::addRow("fills the view") << true << false << 900.0 << false;
        QTest::addRow("all loaded") << false << false << 120.0 << false;
        QTest::addRow("first page loading") << true << true << 120.0 << false;
    }

    void aShortListAsksForTheNextPage()
    {
        QFETCH(bool, hasMore);
        QFETCH(bool, loading);
        QFETCH(qreal, contentHeight);
        QFETCH(bool, asked);
        PagedList<Location> rentals;
        QList<int> requested;
        // Stands in for the server: it notes the page number and answers with an empty page.
        rentals.setPageRequest([&requested](int page) -> QCoro::Task<QJsonValue> {
            requested.append(page);
            co_return QJsonObject{{s("member"), QJsonArray{}}};
        });
        rentals.replaceAll({rental(1, "Ali", R"(, "montantCaution": 10)")});
        // The list's current page is the one fetched next, hence the expected request for page 2.
        rentals.setCurrentPage(2);
        rentals.setHasMore(hasMore);
        rentals.setLoading(loading);
        FinanceRentalFilter filter;
        filter.setRentals(&rentals);
        QCOMPARE(filter.askMoreIfShort(contentHeight, 600.0), asked);
        // Polled, as the request may start only after askMoreIfShort() has returned.
        QTRY_COMPARE(requested, asked ? QList<int>{2} : QList<int>{});
    }
};

QTEST_GUILESS_MAIN(TestFinanceRentalFilter)
#include "tst_finance_rental_filter.moc"
