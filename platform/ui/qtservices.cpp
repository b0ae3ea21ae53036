/*
 * Qt implementations of the platform's service interfaces: message boxes, colour and font pickers,
 * file and folder dialogs, opening addresses and files on the desktop, a TCP reachability check
 * and the text clipboard. Each implementation is a class private to this file and is reached only
 * through a factory that hands the caller a new object it owns. Every modal dialog is parented to
 * whichever window is active when it opens. The Italian Qt translations are installed separately,
 * once the application object exists.
 */
#include "platform/ui/qtservices.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <algorithm>
#include <QColorDialog>
#include <QFontDialog>
#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLibraryInfo>
#include <QLocale>
#include <QMessageBox>
#include <QPushButton>
#include <QTcpSocket>
#include <QTranslator>
#include <QUrl>

namespace ui {

namespace qt {

// Looks in Qt's translations directory for the qtbase catalogue for Italian as used in Italy,
// trying the locale's names after the "_" separator. If loading fails, the unique_ptr deletes the
// translator and nullptr comes back. If it succeeds, the translator is installed and released, and
// stays owned by the application object it was parented to.
QTranslator *InstallItalianQtTranslations()
{
    auto translator = std::make_unique<QTranslator>(QCoreApplication::instance());
    if (!translator->load(QLocale(QLocale::Italian, QLocale::Italy), QStringLiteral("qtbase"), QStringLiteral("_"),
                          QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        return nullptr;
    QCoreApplication::installTranslator(translator.get());
    return translator.release();
}

namespace {

// This may be null when no application window is active; the dialogs then open as top-level
// windows.
QWidget *dialogParent() { return QApplication::activeWindow(); }

struct ButtonMap {
    MsgButton ours;
    QMessageBox::StandardButton qt;
};

// Buttons are added in table order, so when no preferred button is found below, the first entry
// present in the request becomes the default.
constexpr ButtonMap kButtons[] = {
    {mbOk, QMessageBox::Ok},           {mbCancel, QMessageBox::Cancel},   {mbYes, QMessageBox::Yes},
    {mbNo, QMessageBox::No},           {mbAbort, QMessageBox::Abort},     {mbRetry, QMessageBox::Retry},
    {mbIgnore, QMessageBox::Ignore},   {mbAll, QMessageBox::YesToAll},    {mbNoToAll, QMessageBox::NoToAll},
    {mbYesToAll, QMessageBox::YesToAll}, {mbHelp, QMessageBox::Help},     {mbClose, QMessageBox::Close},
};

class QtMessageBoxes final : public IMessageBoxes {
public:
    MsgButton Show(const MessageRequest &r) override
    {
        QMessageBox box(dialogParent());
        box.setWindowTitle(r.caption);
        box.setText(r.text);
        box.setTextFormat(Qt::PlainText);
        switch (r.icon) {
        case MsgIcon::None: box.setIcon(QMessageBox::NoIcon); break;
        case MsgIcon::Information: box.setIcon(QMessageBox::Information); break;
        case MsgIcon::Warning: box.setIcon(QMessageBox::Warning); break;
        case MsgIcon::Error: box.setIcon(QMessageBox::Critical); break;
        case MsgIcon::Question: box.setIcon(QMessageBox::Question); break;
        }
        // A request with no buttons gets a single OK.
        const MsgButtons buttons = r.buttons ? r.buttons : MsgButtons(mbOk);
        // Without a choice of the caller's, Return answers the box's first button as it reads:
        // Yes of Yes, No, Cancel; OK of OK, Cancel; Abort of Abort, Retry, Ignore.
        MsgButton preferred = r.defaultButton;
        // For instance, Retry and Cancel with no default given make Retry the default, because
        // Retry comes before Cancel in this list.
        if (preferred == mbNone)
            for (MsgButton b : {mbOk, mbYes, mbAbort, mbRetry, mbIgnore, mbNo, mbCancel, mbClose})
                if (buttons & b) {
                    preferred = b;
                    break;
                }
        QList<std::pair<QAbstractButton *, MsgButton>> made;
        for (const ButtonMap &b : kButtons) {
            if (!(buttons & b.ours))
                continue;
            QAbstractButton *btn = nullptr;
            if (b.ours == mbAll) // Qt has no "All": a button of our own in the same role
                btn = box.addButton(QMessageBox::tr("All"), QMessageBox::YesRole);
            else
                btn = box.addButton(b.qt);
            made.append({btn, b.ours});
            // The second test covers sets that none of the list above names, such as Help alone:
            // the first button made becomes the default.
            if (b.ours == preferred || (preferred == mbNone && made.size() == 1))
                box.setDefaultButton(qobject_cast<QPushButton *>(btn));
        }
        box.exec();
        // The clicked Qt button is matched back to ours by identity, not by StandardButton, which
        // is how the custom All button is told apart.
        for (const auto &[btn, ours] : made)
            if (btn == box.clickedButton())
                return ours;
        // No button was clicked, as when the box is closed from its title bar. The answer is
        // Cancel, No or OK in that order of preference, as IMessageBoxes promises.
        for (MsgButton b : {mbCancel, mbNo, mbOk})
            if (buttons & b)
                return b;
        return made.isEmpty() ? mbOk : made.front().second;
    }
};

class QtColorDialog final : public IColorDialog {
public:
    bool Execute(TColor &color) override
    {
        // With no colour (clNone) the picker starts on black. An invalid result means the picker
        // was cancelled, and color is left unchanged.
        const QColor c = QColorDialog::getColor(rtl::ToQColor(color == clNone ? clBlack : color), dialogParent());
        if (!c.isValid())
            return false;
        color = rtl::FromQColor(c);
        return true;
    }
};

class QtFontDialog final : public IFontDialog {
public:
    bool Execute(FontChoice &font) override
    {
        QFont initial(font.family);
        // QFont needs a positive point size, so a size of 0 or less starts the dialog at 1 point.
        initial.setPointSize(std::max(1, font.pointSize));
        initial.setBold(font.bold);
        initial.setItalic(font.italic);
        initial.setUnderline(font.underline);
        initial.setStrikeOut(font.strikeOut);
        bool ok = false;
        const QFont chosen = QFontDialog::getFont(&ok, initial, dialogParent());
        if (!ok)
            return false;
        font = {chosen.family(), chosen.pointSize(), chosen.bold(), chosen.italic(), chosen.underline(), chosen.strikeOut()};
        return true;
    }
};

class QtFileDialogs final : public IFileDialogs {
public:
    FileDialogResult Open(const FileDialogRequest &r) override { return run(r, false); }
    FileDialogResult Save(const FileDialogRequest &r) override { return run(r, true); }
    FileDialogResult Folder(const FileDialogRequest &r) override
    {
        QFileDialog dlg(dialogParent(), r.title, r.initialDir);
        dlg.setFileMode(QFileDialog::Directory);
        dlg.setOption(QFileDialog::ShowDirsOnly);
        FileDialogResult res;
        if (dlg.exec() != QDialog::Accepted)
            return res;
        res.accepted = true;
        res.files = dlg.selectedFiles();
        return res;
    }

private:
    // This is shared by Open and Save. Save accepts names of files that don't exist yet; Open
    // requires existing files, several at once when multiSelect is set.
    static FileDialogResult run(const FileDialogRequest &r, bool save)
    {
        QFileDialog dlg(dialogParent(), r.title, r.initialDir);
        dlg.setAcceptMode(save ? QFileDialog::AcceptSave : QFileDialog::AcceptOpen);
        dlg.setFileMode(save ? QFileDialog::AnyFile
                             : (r.multiSelect ? QFileDialog::ExistingFiles : QFileDialog::ExistingFile));
        if (!r.overwritePrompt)
            dlg.setOption(QFileDialog::DontConfirmOverwrite);
        const QStringList filters = FilterList(r.filter);
        if (!filters.isEmpty()) {
            dlg.setNameFilters(filters);
            // filterIndex counts from 1. With three filters, 2 preselects the second; 0 or 4
            // leaves the dialog's own choice.
            if (r.filterIndex >= 1 && r.filterIndex <= filters.size())
                dlg.selectNameFilter(filters[r.filterIndex - 1]);
        }
        if (!r.defaultExt.isEmpty())
            dlg.setDefaultSuffix(r.defaultExt);
        if (!r.fileName.isEmpty())
            dlg.selectFile(r.fileName);
        FileDialogResult res;
        res.filterIndex = r.filterIndex;
        if (dlg.exec() != QDialog::Accepted)
            return res;
        res.accepted = true;
        res.files = dlg.selectedFiles();
        // The chosen filter maps back to a 1-based index, so the third entry gives 3. A filter not
        // found in the list keeps the caller's index.
        const qsizetype fi = filters.indexOf(dlg.selectedNameFilter());
        if (fi >= 0)
            res.filterIndex = int(fi) + 1;
        return res;
    }
};

class QtShell final : public IShell {
public:
    // fromUserInput turns text without a scheme, such as a bare host name, into a web address.
    bool OpenUrl(const QString &url) override { return QDesktopServices::openUrl(QUrl::fromUserInput(url)); }
    bool OpenDocument(const QString &path) override
    {
        // A relative path is resolved against the current working directory before it is handed to
        // the desktop.
        return QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(path).absoluteFilePath()));
    }
};

class QtHelp final : public IHelp {
public:
    void ShowHelp(const QString &helpFile, const QString &page) override
    {
        Q_UNUSED(page); // the desktop viewer opens the file at its start
        // An empty or missing help file opens nothing and reports nothing.
        if (helpFile.isEmpty() || !QFileInfo(helpFile).isFile())
            return;
        QDesktopServices::openUrl(QUrl::fromLocalFile(QFileInfo(helpFile).absoluteFilePath()));
    }
};

class QtNetProbe final : public INetProbe {
public:
    bool CanConnect(const QString &host, quint16 port, int timeoutMs) override
    {
        // This blocks the calling thread for up to timeoutMs. abort then drops the connection at
        // once rather than closing it gracefully.
        QTcpSocket socket;
        socket.connectToHost(host, port);
        const bool ok = socket.waitForConnected(timeoutMs);
        socket.abort();
        return ok;
    }
};

class QtClipboard final : public IClipboard {
public:
    bool HasText() override
    {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return data && data->hasText();
    }
    QString Text() override { return QGuiApplication::clipboard()->text(); }
    void SetText(const QString &text) override { QGuiApplication::clipboard()->setText(text); }
};

} // namespace

// Each call makes a new instance. None of these classes holds state, so any two instances behave
// alike.
std::unique_ptr<IMessageBoxes> makeMessageBoxes() { return std::make_unique<QtMessageBoxes>(); }
std::unique_ptr<IColorDialog> makeColorDialog() { return std::make_unique<QtColorDialog>(); }
std::unique_ptr<IFontDialog> makeFontDialog() { return std::make_unique<QtFontDialog>(); }
std::unique_ptr<IFileDialogs> makeFileDialogs() { return std::make_unique<QtFileDialogs>(); }
std::unique_ptr<IShell> makeShell() { return std::make_unique<QtShell>(); }
std::unique_ptr<IHelp> makeHelp() { return std::make_unique<QtHelp>(); }
std::unique_ptr<INetProbe> makeNetProbe() { return std::make_unique<QtNetProbe>(); }
std::unique_ptr<IClipboard> makeClipboard() { return std::make_unique<QtClipboard>(); }

} // namespace qt
} // namespace ui
