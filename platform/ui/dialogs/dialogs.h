#pragma once
// The dialogs that wait for a person: message boxes, input queries, and the open, save, colour
// and font dialogs. Each goes through a replaceable service: message boxes and queries are our
// own forms, the file, colour and font dialogs are the desktop's (installed by the host), and
// tests install scripted fakes that record what was asked and answer in turn.

#include "platform/ui/window/forms.h"

#include <deque>
#include <memory>
#include <optional>
#include <vector>

// ================================================================ message boxes

enum class TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
using enum TMsgDlgType;

enum TMsgDlgBtn : unsigned {
    mbYes = 1u << 0, mbNo = 1u << 1, mbOK = 1u << 2, mbCancel = 1u << 3, mbAbort = 1u << 4,
    mbRetry = 1u << 5, mbIgnore = 1u << 6, mbAll = 1u << 7, mbHelp = 1u << 8,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;
constexpr TMsgDlgButtons mbAbortRetryIgnore = mbAbort | mbRetry | mbIgnore;

// The modal result of a button (mrNone for Help, which closes nothing).
TModalResult ModalResultOf(TMsgDlgBtn button);
// What a box answers when nobody chooses: OK or Yes, whichever comes first, else its first
// button. An empty set stands for OK alone.
TModalResult DefaultAnswer(TMsgDlgButtons buttons);
// The button that Escape presses: Cancel, else No, else OK; 0 when none.
TMsgDlgBtn CancelButtonOf(TMsgDlgButtons buttons);
// "Warning", "Error", "Information", "Confirm"; the application's title for mtCustom.
QString MessageDlgCaption(TMsgDlgType type);

class IDialogService {
public:
    virtual ~IDialogService() = default;
    virtual int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) = 0;
    virtual void ShowMessage(const QString& msg) = 0;
    // True (and value changed) on OK; false and value untouched on Cancel.
    virtual bool InputQuery(const QString& caption, const QString& prompt, QString& value) = 0;
};

// Our own boxes unless a fake is installed.
IDialogService& DialogService();
// nullptr restores our own boxes. Not owned: the caller keeps it alive while installed.
void SetDialogService(IDialogService* service);

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext = 0);
void ShowMessage(const QString& msg);
bool InputQuery(const QString& caption, const QString& prompt, QString& value);
// The typed text on OK, the default on Cancel.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue);

// The forms our own service runs with ShowModal. The message box holds an "Image" (the icon,
// absent for mtCustom), a "Message" label and one button per kind, named "Yes", "No", "OK",
// "Cancel", "Abort", "Retry", "Ignore", "All", "Help" in that order; the first is the default.
std::unique_ptr<TForm> CreateMessageDialog(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons);
// A "Prompt" label, a "Value" edit and the "OK" and "Cancel" buttons.
std::unique_ptr<TForm> CreateInputQueryDialog(const QString& caption, const QString& prompt, const QString& value);
// The edit's text of an input query form.
QString InputQueryValue(TForm* dialog);

enum class TDialogCallKind { dcMessageDlg, dcShowMessage, dcInputQuery };
using enum TDialogCallKind;

struct TDialogCall {
    TDialogCallKind Kind = dcMessageDlg;
    QString Text;  // the message, or an input query's prompt
    TMsgDlgType Type = mtCustom;
    TMsgDlgButtons Buttons = 0;
    int HelpContext = 0;
    QString Caption;  // an input query's caption
    QString Value;    // the value an input query offered
};

// Records every box and answers from its scripts, in turn. MessageDlg takes the next of
// Answers (an answer the box has no button for is a script error: EInvalidOperation) or, with
// none left, the box's DefaultAnswer. InputQuery takes the next of Inputs: a text is typed and
// OK pressed, nullopt presses Cancel; with none left it presses OK on the offered value.
// ShowMessage only records. Uninstalls itself when it dies installed.
class TFakeDialogs : public IDialogService {
public:
    ~TFakeDialogs() override;
    std::vector<TDialogCall> Calls;
    std::deque<int> Answers;
    std::deque<std::optional<QString>> Inputs;

    // The text of every call, in order.
    QStringList Texts() const;
    void Answer(int modalResult) { Answers.push_back(modalResult); }
    void AnswerInput(const QString& text) { Inputs.emplace_back(text); }
    void CancelInput() { Inputs.emplace_back(std::nullopt); }

    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) override;
    void ShowMessage(const QString& msg) override;
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override;
};

// ================================================================ file, colour and font dialogs

enum TOpenOption : unsigned {
    ofReadOnly = 1u << 0, ofOverwritePrompt = 1u << 1, ofHideReadOnly = 1u << 2,
    ofNoChangeDir = 1u << 3, ofShowHelp = 1u << 4, ofNoValidate = 1u << 5,
    ofAllowMultiSelect = 1u << 6, ofExtensionDifferent = 1u << 7, ofPathMustExist = 1u << 8,
    ofFileMustExist = 1u << 9, ofCreatePrompt = 1u << 10, ofShareAware = 1u << 11,
    ofNoReadOnlyReturn = 1u << 12, ofNoTestFileCreate = 1u << 13,
};
using TOpenOptions = unsigned;

struct TFileFilter {
    QString Description;
    QStringList Patterns;
    friend bool operator==(const TFileFilter&, const TFileFilter&) = default;
};
// "Text (*.txt)|*.txt;*.log|All|*.*" as description and pattern pairs; a missing pattern
// list matches everything.
std::vector<TFileFilter> ParseFilter(const QString& filter);
// The same as the desktop toolkit's name filters: "Text (*.txt *.log)", "All (*)". A
// parenthesised pattern list ending the description is replaced by the real one, and "*.*"
// becomes "*" (on this desktop "*.*" would miss names without a dot).
QStringList FilterToNameFilters(const QString& filter);
// The name with the default extension added when it has none.
QString AddDefaultExt(const QString& fileName, const QString& defaultExt);

enum class TFileDialogKind { fdOpen, fdSave };
using enum TFileDialogKind;

struct TFileDialogRequest {
    TFileDialogKind Kind = fdOpen;
    QString Title;
    QString Filter;  // in the classic "description|patterns|..." form
    int FilterIndex = 1;
    QString InitialDir;
    QString FileName;
    QString DefaultExt;
    TOpenOptions Options = 0;
};

class ICommonDialogService {
public:
    virtual ~ICommonDialogService() = default;
    // True when the person chose: files holds the names (one unless multi-select) and
    // filterIndex the filter in use (1-based).
    virtual bool ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) = 0;
    virtual bool ExecuteColor(TColor& color) = 0;
    virtual bool ExecuteFont(TFont& font) = 0;
};

// The installed fake, else the desktop's dialogs, else none (every dialog is cancelled).
ICommonDialogService& CommonDialogService();
// For fakes; nullptr restores the desktop's. Not owned.
void SetCommonDialogService(ICommonDialogService* service);
// The host installs the desktop's dialogs here. Not owned.
void SetDesktopCommonDialogs(ICommonDialogService* service);

// Records every request and answers from its scripts, in turn; with a script used up the
// dialog is cancelled. Uninstalls itself when it dies installed.
class TFakeCommonDialogs : public ICommonDialogService {
public:
    ~TFakeCommonDialogs() override;
    std::vector<TFileDialogRequest> FileRequests;
    std::vector<TColor> ColorsOffered;
    std::vector<QString> FontsOffered;  // "Name,size"

    struct TFileChoice {
        QStringList Files;
        int FilterIndex = 0;  // 0 keeps the one offered
    };
    std::deque<std::optional<TFileChoice>> FileAnswers;
    std::deque<std::optional<TColor>> ColorAnswers;
    std::deque<std::shared_ptr<TFont>> FontAnswers;  // nullptr cancels

    void ChooseFile(const QString& name, int filterIndex = 0) { FileAnswers.emplace_back(TFileChoice{{name}, filterIndex}); }
    void ChooseFiles(const QStringList& names) { FileAnswers.emplace_back(TFileChoice{names, 0}); }
    void CancelFile() { FileAnswers.emplace_back(std::nullopt); }
    void ChooseColor(TColor color) { ColorAnswers.emplace_back(color); }
    void CancelColor() { ColorAnswers.emplace_back(std::nullopt); }
    void ChooseFont(const TFont& font);
    void CancelFont() { FontAnswers.emplace_back(nullptr); }

    bool ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) override;
    bool ExecuteColor(TColor& color) override;
    bool ExecuteFont(TFont& font) override;
};

class TCommonDialog : public TComponent {
    RTL_CLASS(TCommonDialog, TComponent)
public:
    using TComponent::TComponent;
    int HelpContext() const { return FHelpContext; }
    void SetHelpContext(int context) { FHelpContext = context; }
    // True when the person chose; the dialog's properties then hold the choice.
    virtual bool Execute() = 0;

private:
    int FHelpContext = 0;
};

class TOpenDialog : public TCommonDialog {
    RTL_CLASS(TOpenDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;

    QString Title() const { return FTitle; }
    void SetTitle(const QString& title) { FTitle = title; }
    QString Filter() const { return FFilter; }
    void SetFilter(const QString& filter) { FFilter = filter; }
    int FilterIndex() const { return FFilterIndex; }
    void SetFilterIndex(int index) { FFilterIndex = index; }
    QString InitialDir() const { return FInitialDir; }
    void SetInitialDir(const QString& dir) { FInitialDir = dir; }
    QString FileName() const { return FFileName; }
    void SetFileName(const QString& name) { FFileName = name; }
    QStringList Files() const { return FFiles; }
    // Without a dot ("qzl"); added to a chosen name that has no extension.
    QString DefaultExt() const { return FDefaultExt; }
    void SetDefaultExt(const QString& ext) { FDefaultExt = ext; }
    TOpenOptions Options() const { return FOptions; }
    void SetOptions(TOpenOptions options) { FOptions = options; }

    // Cancelled, it leaves FileName, Files and FilterIndex as they were.
    bool Execute() override;

protected:
    virtual TFileDialogKind Kind() const { return fdOpen; }

private:
    QString FTitle, FFilter, FInitialDir, FFileName, FDefaultExt;
    QStringList FFiles;
    int FFilterIndex = 1;
    TOpenOptions FOptions = ofHideReadOnly;
};

class TSaveDialog : public TOpenDialog {
    RTL_CLASS(TSaveDialog, TOpenDialog)
public:
    using TOpenDialog::TOpenDialog;

protected:
    TFileDialogKind Kind() const override { return fdSave; }
};

class TColorDialog : public TCommonDialog {
    RTL_CLASS(TColorDialog, TCommonDialog)
public:
    using TCommonDialog::TCommonDialog;
    TColor Color() const { return FColor; }
    void SetColor(TColor color) { FColor = color; }
    bool Execute() override;

private:
    TColor FColor = clBlack;
};

class TFontDialog : public TCommonDialog {
    RTL_CLASS(TFontDialog, TCommonDialog)
public:
    explicit TFontDialog(TComponent* owner = nullptr);
    ~TFontDialog() override;
    TFont* Font() const { return FFont.get(); }
    void SetFont(const TFont* font) { if (font) FFont->Assign(font); }
    bool Execute() override;

private:
    std::unique_ptr<TFont> FFont;
};
