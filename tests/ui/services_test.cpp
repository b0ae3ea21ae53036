/*
 * Tests the user-interface services through two backends. The first is the fakes, which
 * FakeServices installs for its own scope; they record each message request, hand out queued
 * answers and keep a private clipboard. The second is the Qt implementations from ui::qt. The
 * helper boxes are checked by the requests the fakes record. The Qt boxes are driven by zero-delay
 * timers that find the active modal box and press a button once Show has entered its own loop, so
 * each timer is queued before Show is called. Help and shell calls are caught by URL handlers
 * registered with QDesktopServices, and the network probe is tried against a local QTcpServer.
 */
#include "platform/ui/fakes.h"
#include "platform/ui/qtservices.h"

#include <QApplication>
#include <QClipboard>
#include <QDesktopServices>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpServer>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>
#include <gtest/gtest.h>

namespace {

// One helper-box case: the call that shows it, and the icon and buttons its recorded request must
// carry.
struct AppBox {
    const char *name;
    void (*call)();
    ui::MsgIcon icon;
    ui::MsgButtons buttons;
};

TEST(MessageBoxes, ApplicationBoxesCarryTheirTopicIconAndButtons)
{
    ui::FakeServices fakes;
    const AppBox cases[] = {
        {"confirm", [] { ui::ConfirmBox(QStringLiteral("Topic"), QStringLiteral("Text")); }, ui::MsgIcon::Question,
         ui::mbYes | ui::mbNo},
        {"warning", [] { ui::WarningBox(QStringLiteral("Topic"), QStringLiteral("Text")); }, ui::MsgIcon::Warning,
         ui::mbOk},
        {"error", [] { ui::ErrorBox(QStringLiteral("Topic"), QStringLiteral("Text")); }, ui::MsgIcon::Error, ui::mbOk},
        {"information", [] { ui::InformationBox(QStringLiteral("Topic"), QStringLiteral("Text")); },
         ui::MsgIcon::Information, ui::mbOk},
    };
    for (const AppBox &c : cases) {
        // The list is cleared for each case, so front() is the box from this call alone.
        fakes.messages.shown.clear();
        c.call();
        ASSERT_EQ(fakes.messages.shown.size(), 1) << c.name;
        const ui::MessageRequest &r = fakes.messages.shown.front();
        // The helper puts a fixed program name and a colon before the topic, and passes the text
        // through unchanged.
        EXPECT_EQ(r.caption, QStringLiteral("LirraCal: Topic")) << c.name;
        EXPECT_EQ(r.text, QStringLiteral("Text")) << c.name;
        EXPECT_EQ(r.icon, c.icon) << c.name;
        EXPECT_EQ(r.buttons, c.buttons) << c.name;
    }
}

TEST(MessageBoxes, ConfirmationIsTrueOnlyForYes)
{
    ui::FakeServices fakes;
    // Answers are used up in order, one per box; Cancel counts as not confirmed, the same as No.
    fakes.messages.answers = {ui::mbNo, ui::mbYes, ui::mbCancel};
    EXPECT_FALSE(ui::ConfirmBox(QStringLiteral("t"), QStringLiteral("x")));
    EXPECT_TRUE(ui::ConfirmBox(QStringLiteral("t"), QStringLiteral("x")));
    EXPECT_FALSE(ui::ConfirmBox(QStringLiteral("t"), QStringLiteral("x")));
    EXPECT_TRUE(ui::ConfirmBox(QStringLiteral("t"), QStringLiteral("x"))) << "the fake answers Yes by default";
}

TEST(MessageBoxes, ErrorMessageIsPlainWithClassAndMessage)
{
    ui::FakeServices fakes;
    // The class name and message appear on two lines joined by CR LF, with no caption, no icon and
    // only an OK button.
    ui::ShowErrorMessage(QStringLiteral("EDatabaseError"), QStringLiteral("lost"));
    ASSERT_EQ(fakes.messages.shown.size(), 1);
    const ui::MessageRequest &r = fakes.messages.shown.front();
    EXPECT_TRUE(r.caption.isEmpty());
    EXPECT_EQ(r.icon, ui::MsgIcon::None);
    EXPECT_EQ(r.buttons, ui::MsgButtons(ui::mbOk));
    EXPECT_EQ(r.text, QStringLiteral("Classe: EDatabaseError\r\nMessaggio: lost"));
}

TEST(MessageBoxes, FakeServicesPutBackWhatWasInstalled)
{
    ui::FakeMessageBoxes outer;
    // install returns the boxes it replaces, and they are put back at the end so later tests see
    // what they started with.
    ui::IMessageBoxes *before = ui::install(&outer);
    {
        ui::FakeServices fakes;
        // FakeServices installs its own boxes on construction; the check after the block shows it
        // puts the outer ones back on destruction.
        EXPECT_EQ(&ui::messageBoxes(), &fakes.messages);
    }
    EXPECT_EQ(&ui::messageBoxes(), &outer);
    ui::install(before);
}

// The Qt box maps the pressed button back; the timer presses it inside the box's own loop.
TEST(QtMessageBoxes, AnswersTheButtonPressed)
{
    struct Case {
        ui::MsgButtons buttons;
        QMessageBox::StandardButton press;
        ui::MsgButton expected;
    };
    const Case cases[] = {
        {ui::mbYes | ui::mbNo, QMessageBox::No, ui::mbNo},
        {ui::mbYes | ui::mbNo, QMessageBox::Yes, ui::mbYes},
        {ui::mbOk | ui::mbCancel, QMessageBox::Cancel, ui::mbCancel},
        {ui::mbOk, QMessageBox::NoButton, ui::mbOk}, // closed without a button
    };
    auto boxes = ui::qt::makeMessageBoxes();
    for (const Case &c : cases) {
        // Show blocks in the box's modal loop, so the press is queued first and runs from inside
        // that loop. Capturing c by reference holds because the iteration waits for Show to
        // return. An ASSERT inside the lambda only leaves the lambda.
        QTimer::singleShot(0, [&] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Rejecting the box stands for closing it without a button; a box with only OK then
            // answers OK.
            if (c.press == QMessageBox::NoButton)
                box->reject();
            else
                box->button(c.press)->click();
        });
        ui::MessageRequest r;
        r.caption = QStringLiteral("c");
        r.text = QStringLiteral("t");
        r.buttons = c.buttons;
        EXPECT_EQ(boxes->Show(r), c.expected);
    }
}

// Return presses the default button: the caller's, else the first as the box reads, so a save
// question answers Yes and never quietly Cancel.
TEST(QtMessageBoxes, ReturnAnswersTheDefaultButton)
{
    struct Case {
        ui::MsgButtons buttons;
        ui::MsgButton chosen;
        ui::MsgButton expected;
    };
    // With no chosen default the first button wins: Yes before No and Cancel, OK before Cancel,
    // Abort before Retry and Ignore. A chosen default, No in the last case, overrides that order.
    const Case cases[] = {
        {ui::mbYes | ui::mbNo | ui::mbCancel, ui::mbNone, ui::mbYes},
        {ui::mbOk | ui::mbCancel, ui::mbNone, ui::mbOk},
        {ui::mbAbort | ui::mbRetry | ui::mbIgnore, ui::mbNone, ui::mbAbort},
        {ui::mbYes | ui::mbNo, ui::mbNo, ui::mbNo},
    };
    auto boxes = ui::qt::makeMessageBoxes();
    for (const Case &c : cases) {
        QTimer::singleShot(0, [] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            ASSERT_NE(box, nullptr);
            // Return activates the box's default button, so the answer shows which button Show
            // made the default.
            QTest::keyClick(box, Qt::Key_Return);
        });
        ui::MessageRequest r;
        r.text = QStringLiteral("t");
        r.buttons = c.buttons;
        r.defaultButton = c.chosen;
        EXPECT_EQ(boxes->Show(r), c.expected) << int(c.buttons);
    }
}

TEST(QtMessageBoxes, StandardButtonsReadItalian)
{
    // Returns null when the Italian Qt catalogue can't be loaded, and the test then stops here.
    QTranslator *it = ui::qt::InstallItalianQtTranslations();
    ASSERT_NE(it, nullptr) << "qtbase_it.qm is missing (package qt6-translations-l10n)";
    QStringList captions;
    auto boxes = ui::qt::makeMessageBoxes();
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        for (QMessageBox::StandardButton b : {QMessageBox::Yes, QMessageBox::No, QMessageBox::Cancel, QMessageBox::Ok})
            captions << box->button(b)->text().remove(QLatin1Char('&'));
        // Closing the box lets Show return once the captions are read.
        box->reject();
    });
    ui::MessageRequest r;
    r.text = QStringLiteral("t");
    r.buttons = ui::mbYes | ui::mbNo | ui::mbCancel | ui::mbOk;
    boxes->Show(r);
    // The translator is removed and deleted before the check, so a failing expectation leaves no
    // Italian texts for later tests.
    QCoreApplication::removeTranslator(it);
    delete it;
    EXPECT_EQ(captions, (QStringList{QStringLiteral("Sì"), QStringLiteral("No"), QStringLiteral("Annulla"),
                                     QStringLiteral("OK")}));
}

TEST(FileDialogs, PipeFiltersBecomeNameFilters)
{
    // The string alternates description and pattern. Each pair becomes "description (patterns)"
    // with semicolons turned into spaces, even when the description already shows its pattern.
    EXPECT_EQ(ui::FilterList(QStringLiteral("Report (*.kv3)|*.kv3|Text|*.txt;*.csv|All|*.*")),
              QStringList({QStringLiteral("Report (*.kv3) (*.kv3)"), QStringLiteral("Text (*.txt *.csv)"),
                           QStringLiteral("All (*.*)")}));
    EXPECT_TRUE(ui::FilterList(QString()).isEmpty());
    // A trailing description with no pattern after it is dropped.
    EXPECT_EQ(ui::FilterList(QStringLiteral("Odd|*.a|Dangling")), QStringList({QStringLiteral("Odd (*.a)")}));
}

// QDesktopServices calls the handler's slot by name, so the receiver needs Q_OBJECT and a slot;
// that is why the moc output is included after this namespace.
class UrlCatcher : public QObject {
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    void open(const QUrl &url) { urls.append(url); }
};

TEST(Shell, HelpOpensOnlyAnExistingFileAndUrlsGoToTheDesktop)
{
    UrlCatcher catcher;
    // Routing file and https URLs to the catcher keeps the test from opening anything on the
    // desktop.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    QDesktopServices::setUrlHandler(QStringLiteral("https"), &catcher, "open");
    QTemporaryDir dir;
    const QString chm = dir.filePath(QStringLiteral("help.chm"));

    auto help = ui::qt::makeHelp();
    // The help file doesn't exist yet, and the second call names no file at all; neither call may
    // open a URL.
    help->ShowHelp(chm, QStringLiteral("page.htm"));
    help->ShowHelp(QString(), QString());
    EXPECT_TRUE(catcher.urls.isEmpty());
    QFile f(chm);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.close();
    // Once the file exists, even empty, exactly one URL is opened: the file itself, without the
    // topic.
    help->ShowHelp(chm, QStringLiteral("page.htm"));
    ASSERT_EQ(catcher.urls.size(), 1);
    EXPECT_EQ(catcher.urls[0], QUrl::fromLocalFile(chm));

    auto shell = ui::qt::makeShell();
    // OpenUrl passes the URL through unchanged and reports success.
    EXPECT_TRUE(shell->OpenUrl(QStringLiteral("https://example.org/docs/guide.pdf")));
    ASSERT_EQ(catcher.urls.size(), 2);
    EXPECT_EQ(catcher.urls[1].toString(), QStringLiteral("https://example.org/docs/guide.pdf"));

    // The handlers are removed so later URLs are not delivered to the catcher, which is destroyed
    // with this test.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QDesktopServices::unsetUrlHandler(QStringLiteral("https"));
}

TEST(NetProbe, ConnectsToAListeningPortAndNotToAClosedOne)
{
    QTcpServer server;
    // Listening without a port lets the system choose one, and serverPort reports it.
    ASSERT_TRUE(server.listen(QHostAddress::LocalHost));
    const quint16 port = server.serverPort();
    auto probe = ui::qt::makeNetProbe();
    EXPECT_TRUE(probe->CanConnect(QStringLiteral("127.0.0.1"), port, 2000));
    server.close();
    // After close the same port refuses connections, and a name under .invalid never resolves, so
    // both probes fail.
    EXPECT_FALSE(probe->CanConnect(QStringLiteral("127.0.0.1"), port, 2000));
    EXPECT_FALSE(probe->CanConnect(QStringLiteral("no-such-host.invalid"), 80, 2000));
}

} // namespace

#include "services_test.moc"

namespace {

// The program's clipboard is the desktop's; the fakes keep it in the test.
TEST(Clipboard, ProgramUsesTheDesktopClipboardAndFakesKeepTheirOwn)
{
    // The text mixes a line feed, a carriage return and markup, so any change made while storing
    // it would show in the comparison.
    ui::clipboard().SetText(QStringLiteral("#KV3 clipboard#\n\r<x/>"));
    EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("#KV3 clipboard#\n\r<x/>"));
    EXPECT_TRUE(ui::clipboard().HasText());
    {
        ui::FakeServices fakes;
        // Inside the fakes the clipboard starts empty, whatever the desktop holds.
        EXPECT_FALSE(ui::clipboard().HasText());
        ui::clipboard().SetText(QStringLiteral("inside"));
        EXPECT_EQ(fakes.clipboard.text, QStringLiteral("inside"));
    }
    // Leaving the block puts the desktop clipboard back, and the fake's write never reached it.
    EXPECT_EQ(ui::clipboard().Text(), QStringLiteral("#KV3 clipboard#\n\r<x/>"));
}

} // namespace
