/*
 * Builds message boxes and input queries as forms sized from a few pixel constants, and serves
 * them through DialogService(), which the free functions such as MessageDlg always call, so an
 * installed fake replaces every box. File, colour and font dialogs go through
 * CommonDialogService(): an installed service first, then the host's desktop service, then one
 * that cancels everything. The fakes record each call and take scripted answers from the front of
 * their queues. ButtonInfos fixes the order in which buttons are laid out, made default and
 * checked, and the filter helpers turn "description|patterns" strings into pattern lists and
 * toolkit name filters.
 */
#include "dialogs.h"
#include "platform/ui/window/beep.h"
#include "platform/ui/stdctrls/edit.h"
#include "platform/ui/stdctrls/stdctrls.h"
#include "platform/rtl/exceptions.h"
#include "platform/rtl/platformtexts.h"

#include <QFileInfo>
#include <QRegularExpression>
#include <algorithm>

namespace {

// Ties each button bit to its control name, caption text and modal result, so layout, defaults and
// the fake's checks all read one table.
struct TButtonInfo {
    TMsgDlgBtn Button;
    const char* Name;
    TPlatformText Caption;
    TModalResult Result;
};

// In the order the box shows them.
constexpr TButtonInfo ButtonInfos[] = {
    {mbYes, "Yes", TPlatformText::MsgDlgYes, mrYes},
    {mbNo, "No", TPlatformText::MsgDlgNo, mrNo},
    {mbOK, "OK", TPlatformText::MsgDlgOK, mrOk},
    {mbCancel, "Cancel", TPlatformText::MsgDlgCancel, mrCancel},
    {mbAbort, "Abort", TPlatformText::MsgDlgAbort, mrAbort},
    {mbRetry, "Retry", TPlatformText::MsgDlgRetry, mrRetry},
    {mbIgnore, "Ignore", TPlatformText::MsgDlgIgnore, mrIgnore},
    {mbAll, "All", TPlatformText::MsgDlgAll, mrAll},
    {mbHelp, "Help", TPlatformText::MsgDlgHelp, mrNone},
};

// The desktop's sounds for the kinds of box.
constexpr unsigned MB_ICONHAND = 0x10, MB_ICONQUESTION = 0x20, MB_ICONEXCLAMATION = 0x30,
                   MB_ICONASTERISK = 0x40;

// Drops bits that name no button and turns an empty set into OK alone: a set holding only an
// unknown bit gives mbOK, so every box has at least one button.
TMsgDlgButtons EffectiveButtons(TMsgDlgButtons buttons) {
    buttons &= mbYes | mbNo | mbOK | mbCancel | mbAbort | mbRetry | mbIgnore | mbAll | mbHelp;
    return buttons == 0 ? TMsgDlgButtons(mbOK) : buttons;
}

// Layout of our boxes, in pixels.
constexpr int Margin = 8;
constexpr int IconSize = 32;
constexpr int IconTextSpacing = 10;
constexpr int TextButtonSpacing = 12;
constexpr int ButtonWidth = 75;
constexpr int ButtonHeight = 25;
constexpr int ButtonSpacing = 6;

struct TIconLook {
    TColor Fill, Rim, Ink;
    const char* Mark;
};

// mtConfirmation and mtCustom both fall to the question look, though CreateMessageDialog gives
// mtCustom no icon.
TIconLook IconLook(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return {clYellow, clBlack, clBlack, "!"};
    case mtError: return {clRed, clMaroon, clWhite, "X"};
    case mtInformation: return {clBlue, clNavy, clWhite, "i"};
    default: return {clWhite, clNavy, clBlue, "?"};
    }
}

// The box's icon: its mark in a circle.
class TMessageIcon : public TGraphicControl {
public:
    TMessageIcon(TComponent* owner, TMsgDlgType type) : TGraphicControl(owner), FType(type) {}

protected:
    // The circle is filled with the brush and outlined with the pen; the brush is cleared before
    // drawing the mark so the text's background does not paint a square over the circle.
    void Paint() override {
        TCanvas& canvas = *Canvas();
        const TIconLook look = IconLook(FType);
        canvas.Pen()->SetColor(look.Rim);
        canvas.Brush()->SetColor(look.Fill);
        canvas.Ellipse(0, 0, IconSize, IconSize);
        canvas.Font()->SetName(QStringLiteral("Arial"));
        canvas.Font()->SetHeight(-22);
        canvas.Font()->SetStyle(fsBold);
        canvas.Font()->SetColor(look.Ink);
        canvas.Brush()->SetStyle(bsClear);
        TRect r = Rect(0, 0, IconSize, IconSize);
        canvas.DrawText(QString::fromLatin1(look.Mark), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    }

private:
    TMsgDlgType FType;
};

// A box's text wraps, and a word too long for a line (a deep folder, a long file name) breaks
// where it must: the box never runs off the screen for it.
class TBoxLabel : public TLabel {
public:
    using TLabel::TLabel;

protected:
    unsigned TextFlags() const override { return TLabel::TextFlags() | DT_EDITCONTROL; }
};

// AutoSize is off so the bounds the caller measures stay; with ShowAccelChar off an '&' in the
// text shows as itself.
TLabel* NewBoxLabel(TForm* form, const QString& name, const QString& text) {
    auto* label = new TBoxLabel(form);
    label->SetName(name);
    label->SetParent(form);
    label->SetShowAccelChar(false);
    label->SetAutoSize(false);
    label->SetWordWrap(true);
    label->SetCaption(text);
    return label;
}

// The widest client area a box may have: the screen's work area less a margin on each side and
// the window manager's frame.
int WidestBoxClient() {
    constexpr int kScreenMargin = 16;
    const IHostFactory* desktop = Application->HostFactory();
    // Without a host factory no frame is subtracted.
    const TRect frame = desktop ? desktop->FrameExtents() : TRect{};
    // With a 1024-pixel screen and a 4-pixel frame on each side this gives 1024 - 32 - 8 = 984; it
    // never goes below 160.
    return std::max(160, Screen->Width() - 2 * kScreenMargin - frame.Left - frame.Right);
}

// The size a text takes wrapped at a width, in the box's font, as its label draws it.
TRect WrappedText(const TForm* form, const QString& text, int width) {
    TCanvas measure;
    measure.Font()->Assign(form->Font());
    TRect r = Rect(0, 0, width, 0);
    // DT_CALCRECT only measures, growing the height to fit; the flags match TBoxLabel's so the
    // measured size is the one the label draws in.
    measure.DrawText(text, r, DT_CALCRECT | DT_WORDBREAK | DT_EDITCONTROL | DT_NOPREFIX);
    return r;
}

// A centred, fixed-size dialog with only the system menu; the caller owns the form.
std::unique_ptr<TForm> NewDialogForm(const QString& caption) {
    auto form = std::make_unique<TForm>();
    form->SetBorderStyle(TFormBorderStyle::bsDialog);
    form->SetBorderIcons(biSystemMenu);
    form->SetPosition(TPosition::poScreenCenter);
    form->SetCaption(caption);
    return form;
}

// The button is owned and shown by the form, and its modal result closes a modal form with that
// result.
TButton* NewButton(TForm* form, const QString& name, const QString& caption, TModalResult result) {
    auto* button = new TButton(form);
    button->SetName(name);
    button->SetParent(form);
    button->SetCaption(caption);
    button->SetModalResult(result);
    return button;
}

// Our own boxes and queries, run modally.
class TOwnDialogs : public IDialogService {
public:
    // Beeps by type, with no sound for mtCustom, then runs the box; helpContext is ignored. The
    // form is destroyed once ShowModal returns.
    int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) override {
        (void)helpContext;
        switch (type) {
        case mtWarning: MessageBeep(MB_ICONEXCLAMATION); break;
        case mtError: MessageBeep(MB_ICONHAND); break;
        case mtInformation: MessageBeep(MB_ICONASTERISK); break;
        case mtConfirmation: MessageBeep(MB_ICONQUESTION); break;
        default: break;
        }
        return CreateMessageDialog(msg, type, buttons)->ShowModal();
    }
    void ShowMessage(const QString& msg) override { CreateMessageDialog(msg, mtCustom, mbOK)->ShowModal(); }
    // value changes only when the form closes with mrOk; any other result leaves it as it was.
    bool InputQuery(const QString& caption, const QString& prompt, QString& value) override {
        std::unique_ptr<TForm> dialog = CreateInputQueryDialog(caption, prompt, value);
        if (dialog->ShowModal() != mrOk) return false;
        value = InputQueryValue(dialog.get());
        return true;
    }
};

TOwnDialogs OwnDialogs;
// Null means OwnDialogs serves; not owned.
IDialogService* InstalledDialogs = nullptr;

// The headless desktop: nobody to ask, so every dialog is cancelled.
class TNoCommonDialogs : public ICommonDialogService {
public:
    // Each call refuses and leaves its output arguments untouched.
    bool ExecuteFile(const TFileDialogRequest&, QStringList&, int&) override { return false; }
    bool ExecuteColor(TColor&) override { return false; }
    bool ExecuteFont(TFont&) override { return false; }
};

TNoCommonDialogs NoCommonDialogs;
ICommonDialogService* DesktopCommonDialogs = nullptr;
// An installed service outranks the desktop's; both are borrowed pointers.
ICommonDialogService* InstalledCommonDialogs = nullptr;

// An exception nobody else shows goes to an error box of the message service (a fake's, in tests).
class TErrorBox : public IExceptionBox {
public:
    // Goes through the free MessageDlg, so an installed fake records the error instead of a box
    // showing.
    void ShowException(const QString& message) override { MessageDlg(message, mtError, mbOK, 0); }
};

// Installed during static initialisation by the comma expression below.
TErrorBox ErrorBox;
// Whatever shows a message box links this file, so the error box is in place wherever one can show.
const bool ErrorBoxInstalled = (SetStandardExceptionBox(&ErrorBox), true);

}  // namespace

// ================================================================ message boxes

TModalResult ModalResultOf(TMsgDlgBtn button) {
    for (const TButtonInfo& info : ButtonInfos)
        if (info.Button == button) return info.Result;
    return mrNone;
}

// Yes comes before OK in ButtonInfos, so a box with both answers mrYes; without either the first
// button wins, so mbAbortRetryIgnore answers mrAbort.
TModalResult DefaultAnswer(TMsgDlgButtons buttons) {
    buttons = EffectiveButtons(buttons);
    for (const TButtonInfo& info : ButtonInfos)
        if ((buttons & info.Button) && (info.Button == mbOK || info.Button == mbYes)) return info.Result;
    for (const TButtonInfo& info : ButtonInfos)
        if (buttons & info.Button) return info.Result;
    return mrOk;
}

TMsgDlgBtn CancelButtonOf(TMsgDlgButtons buttons) {
    buttons = EffectiveButtons(buttons);
    // Escape picks Cancel, then No, then OK: a Yes/No box gets No, while mbAbortRetryIgnore gets 0
    // and no button answers Escape.
    for (TMsgDlgBtn b : {mbCancel, mbNo, mbOK})
        if (buttons & b) return b;
    return TMsgDlgBtn(0);
}

QString MessageDlgCaption(TMsgDlgType type) {
    switch (type) {
    case mtWarning: return PlatformText(TPlatformText::MsgDlgWarning);
    case mtError: return PlatformText(TPlatformText::MsgDlgError);
    case mtInformation: return PlatformText(TPlatformText::MsgDlgInformation);
    case mtConfirmation: return PlatformText(TPlatformText::MsgDlgConfirm);
    default: break;
    }
    if (!Application->Title().isEmpty()) return Application->Title();
    // Without a title, the executable's name with its directory and last suffix removed:
    // "/opt/x/tool.bin" gives "tool".
    return QFileInfo(Application->ExeName()).completeBaseName();
}

IDialogService& DialogService() { return InstalledDialogs ? *InstalledDialogs : OwnDialogs; }
void SetDialogService(IDialogService* service) { InstalledDialogs = service; }

int MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    return DialogService().MessageDlg(msg, type, buttons, helpContext);
}

void ShowMessage(const QString& msg) { DialogService().ShowMessage(msg); }

bool InputQuery(const QString& caption, const QString& prompt, QString& value) {
    return DialogService().InputQuery(caption, prompt, value);
}

// On Cancel the default comes back even if the query had changed value.
QString InputBox(const QString& caption, const QString& prompt, const QString& defaultValue) {
    QString value = defaultValue;
    return InputQuery(caption, prompt, value) ? value : defaultValue;
}

std::unique_ptr<TForm> CreateMessageDialog(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons) {
    buttons = EffectiveButtons(buttons);
    std::unique_ptr<TForm> form = NewDialogForm(MessageDlgCaption(type));
    TForm* f = form.get();

    // The text wraps at half the screen's width, and within the widest box the screen holds.
    const bool hasIcon = type != mtCustom;
    const int textLeft = Margin + (hasIcon ? IconSize + IconTextSpacing : 0);
    const int widest = WidestBoxClient();
    // With a 1024-pixel screen, an icon (text left at 8 + 32 + 10 = 50) and a widest client of
    // 984, the text wraps at min(512, 984 - 50 - 8) = 512; it never wraps narrower than 100.
    const TRect text = WrappedText(f, msg, std::max(100, std::min(Screen->Width() / 2, widest - textLeft - Margin)));

    const int bodyHeight = std::max(text.Height(), hasIcon ? IconSize : 0);
    int count = 0;
    for (const TButtonInfo& info : ButtonInfos)
        if (buttons & info.Button) ++count;
    // EffectiveButtons guarantees at least one button, so count is never 0; two buttons need 2 *
    // 75 + 6 = 156 pixels.
    const int buttonsWidth = count * ButtonWidth + (count - 1) * ButtonSpacing;
    // The caption too stands whole, beside the window manager's boxes, as far as the screen
    // allows.
    const int clientWidth = std::max({textLeft + text.Width() + Margin, Margin + buttonsWidth + Margin,
                                      std::min(CaptionClientWidth(f->Caption()), widest)});
    f->SetClientWidth(clientWidth);
    f->SetClientHeight(Margin + bodyHeight + TextButtonSpacing + ButtonHeight + Margin);

    if (hasIcon) {
        auto* icon = new TMessageIcon(f, type);
        icon->SetName(QStringLiteral("Image"));
        icon->SetParent(f);
        icon->SetBounds(Margin, Margin, IconSize, IconSize);
    }
    TLabel* label = NewBoxLabel(f, QStringLiteral("Message"), msg);
    label->SetBounds(textLeft, Margin, text.Width(), text.Height());

    const TMsgDlgBtn cancel = CancelButtonOf(buttons);
    // Buttons are centred as a row: a client width of 300 with 156 pixels of buttons starts them
    // at x = 72.
    int x = (clientWidth - buttonsWidth) / 2;
    const int y = Margin + bodyHeight + TextButtonSpacing;
    TButton* first = nullptr;
    for (const TButtonInfo& info : ButtonInfos) {
        if (!(buttons & info.Button)) continue;
        TButton* button = NewButton(f, QString::fromLatin1(info.Name), PlatformText(info.Caption), info.Result);
        button->SetBounds(x, y, ButtonWidth, ButtonHeight);
        // Only the button CancelButtonOf chooses answers Escape; the first laid out is the default
        // and takes the focus.
        if (info.Button == cancel) button->SetCancel(true);
        if (!first) {
            first = button;
            button->SetDefault(true);
        }
        x += ButtonWidth + ButtonSpacing;
    }
    f->SetActiveControl(first);
    return form;
}

std::unique_ptr<TForm> CreateInputQueryDialog(const QString& caption, const QString& prompt, const QString& value) {
    std::unique_ptr<TForm> form = NewDialogForm(caption);
    TForm* f = form.get();
    // At least 270 pixels, wider for a long caption, but never wider than the screen allows.
    const int width = std::min(std::max(270, CaptionClientWidth(caption)), WidestBoxClient());
    TLabel* label = NewBoxLabel(f, QStringLiteral("Prompt"), prompt);
    label->SetShowAccelChar(true);  // its accelerator goes to the edit
    // The prompt wraps at the client width less both margins, and keeps at least 13 pixels of
    // height even when empty.
    const int labelHeight = std::max(13, WrappedText(f, prompt, width - 2 * Margin).Height());
    label->SetBounds(Margin, Margin, width - 2 * Margin, labelHeight);

    auto* edit = new TEdit(f);
    edit->SetName(QStringLiteral("Value"));
    edit->SetParent(f);
    // The edit sits 4 pixels below the prompt and is 21 pixels high; its text starts selected so
    // typing replaces it.
    edit->SetBounds(Margin, Margin + labelHeight + 4, width - 2 * Margin, 21);
    edit->SetText(value);
    edit->SelectAll();
    label->SetFocusControl(edit);

    const int y = edit->Top() + edit->Height() + TextButtonSpacing;
    // The OK and Cancel pair is centred: a 270-pixel client starts it at (270 - 156) / 2 = 57.
    const int left = (width - 2 * ButtonWidth - ButtonSpacing) / 2;
    TButton* ok = NewButton(f, QStringLiteral("OK"), PlatformText(TPlatformText::MsgDlgOK), mrOk);
    ok->SetBounds(left, y, ButtonWidth, ButtonHeight);
    ok->SetDefault(true);
    TButton* cancel = NewButton(f, QStringLiteral("Cancel"), PlatformText(TPlatformText::MsgDlgCancel), mrCancel);
    cancel->SetBounds(left + ButtonWidth + ButtonSpacing, y, ButtonWidth, ButtonHeight);
    cancel->SetCancel(true);

    f->SetClientWidth(width);
    f->SetClientHeight(y + ButtonHeight + Margin);
    f->SetActiveControl(edit);
    return form;
}

QString InputQueryValue(TForm* dialog) {
    // Looked up by the name CreateInputQueryDialog gave the edit; a form without it gives an empty
    // string.
    auto* edit = dynamic_cast<TCustomEdit*>(dialog->FindComponent(QStringLiteral("Value")));
    return edit ? edit->Text() : QString();
}

// --- the fake

QStringList TFakeDialogs::Texts() const {
    QStringList texts;
    for (const TDialogCall& c : Calls) texts << c.Text;
    return texts;
}

TFakeDialogs::~TFakeDialogs() {
    // Uninstalls only if still installed, so the service pointer never outlives the fake.
    if (InstalledDialogs == this) SetDialogService(nullptr);
}

int TFakeDialogs::MessageDlg(const QString& msg, TMsgDlgType type, TMsgDlgButtons buttons, int helpContext) {
    // Recorded before answering, so even a call that throws appears in Calls.
    Calls.push_back({dcMessageDlg, msg, type, buttons, helpContext, QString(), QString()});
    if (Answers.empty()) return DefaultAnswer(buttons);
    const int answer = Answers.front();
    Answers.pop_front();
    bool offered = false;
    for (const TButtonInfo& info : ButtonInfos)
        if ((EffectiveButtons(buttons) & info.Button) && info.Result == answer && answer != mrNone) offered = true;
    if (!offered)
        throw EInvalidOperation(QStringLiteral("Scripted answer %1 is not a button of the box \"%2\"").arg(answer).arg(msg));
    return answer;
}

void TFakeDialogs::ShowMessage(const QString& msg) {
    Calls.push_back({dcShowMessage, msg, mtCustom, mbOK, 0, QString(), QString()});
}

bool TFakeDialogs::InputQuery(const QString& caption, const QString& prompt, QString& value) {
    // The offered value is recorded before the script can change it; with Inputs used up the query
    // returns true and leaves value as it was.
    Calls.push_back({dcInputQuery, prompt, mtCustom, mbOKCancel, 0, caption, value});
    if (Inputs.empty()) return true;
    const std::optional<QString> input = Inputs.front();
    Inputs.pop_front();
    if (!input) return false;
    value = *input;
    return true;
}

// ================================================================ file filters

std::vector<TFileFilter> ParseFilter(const QString& filter) {
    std::vector<TFileFilter> filters;
    const QStringList parts = filter.split(u'|');
    for (qsizetype i = 0; i < parts.size(); i += 2) {
        const QString patterns = i + 1 < parts.size() ? parts[i + 1] : QString();
        // Pairs with both halves blank, such as the one after a trailing "|", are skipped.
        if (parts[i].trimmed().isEmpty() && patterns.trimmed().isEmpty()) continue;
        TFileFilter f{parts[i].trimmed(), {}};
        for (const QString& p : patterns.split(u';'))
            if (!p.trimmed().isEmpty()) f.Patterns << p.trimmed();
        // A description with no patterns, as in "Text|*.txt|All", matches everything: All gets
        // "*".
        if (f.Patterns.isEmpty()) f.Patterns << QStringLiteral("*");
        filters.push_back(f);
    }
    return filters;
}

QStringList FilterToNameFilters(const QString& filter) {
    // Matches one parenthesised group without nested brackets at the end of the description, with
    // its surrounding spaces.
    static const QRegularExpression trailingGroup(QStringLiteral("\\s*\\([^()]*\\)\\s*$"));
    QStringList result;
    for (const TFileFilter& f : ParseFilter(filter)) {
        QStringList patterns;
        for (const QString& p : f.Patterns) {
            const QString q = p == QLatin1String("*.*") ? QStringLiteral("*") : p;
            if (!patterns.contains(q)) patterns << q;
        }
        QString description = f.Description;
        description.remove(trailingGroup);
        const QString list = QLatin1Char('(') + patterns.join(u' ') + QLatin1Char(')');
        // "Text (*.txt)|*.txt;*.txt;*.*" gives "Text (*.txt *)": duplicates are dropped after
        // "*.*" becomes "*"; a blank description gives just the list.
        result << (description.isEmpty() ? list : description + QLatin1Char(' ') + list);
    }
    return result;
}

QString AddDefaultExt(const QString& fileName, const QString& defaultExt) {
    QString ext = defaultExt.trimmed();
    while (ext.startsWith(u'.')) ext.remove(0, 1);
    if (ext.isEmpty() || fileName.isEmpty()) return fileName;
    // The extension is judged on the part after the last '/', so a dot in a folder name does not
    // count: "dir.d/name" gains one.
    const QString base = fileName.mid(fileName.lastIndexOf(u'/') + 1);
    if (base.isEmpty()) return fileName;
    const qsizetype dot = base.lastIndexOf(u'.');
    // "name." with default "txt" gives "name.txt", reusing the trailing dot.
    if (dot == base.size() - 1) return fileName + ext;  // "name." asks for no extension of its own
    // A leading dot alone is no extension: ".profile" becomes ".profile.txt", while "a.b" is kept.
    if (dot > 0) return fileName;
    return fileName + QLatin1Char('.') + ext;
}

// ================================================================ common dialog services

ICommonDialogService& CommonDialogService() {
    if (InstalledCommonDialogs) return *InstalledCommonDialogs;
    return DesktopCommonDialogs ? *DesktopCommonDialogs : NoCommonDialogs;
}

void SetCommonDialogService(ICommonDialogService* service) { InstalledCommonDialogs = service; }
void SetDesktopCommonDialogs(ICommonDialogService* service) { DesktopCommonDialogs = service; }

TFakeCommonDialogs::~TFakeCommonDialogs() {
    if (InstalledCommonDialogs == this) SetCommonDialogService(nullptr);
}

void TFakeCommonDialogs::ChooseFont(const TFont& font) {
    // The script holds its own font, so it stays valid whatever becomes of the caller's.
    auto copy = std::make_shared<TFont>();
    copy->Assign(&font);
    FontAnswers.push_back(copy);
}

bool TFakeCommonDialogs::ExecuteFile(const TFileDialogRequest& request, QStringList& files, int& filterIndex) {
    FileRequests.push_back(request);
    if (FileAnswers.empty()) return false;
    const std::optional<TFileChoice> choice = FileAnswers.front();
    FileAnswers.pop_front();
    // A choice with no files counts as cancelled, like an exhausted or nullopt script.
    if (!choice || choice->Files.isEmpty()) return false;
    files = choice->Files;
    // A FilterIndex of 0 leaves the offered index in filterIndex.
    if (choice->FilterIndex > 0) filterIndex = choice->FilterIndex;
    return true;
}

bool TFakeCommonDialogs::ExecuteColor(TColor& color) {
    ColorsOffered.push_back(color);
    if (ColorAnswers.empty()) return false;
    const std::optional<TColor> answer = ColorAnswers.front();
    ColorAnswers.pop_front();
    if (!answer) return false;
    color = *answer;
    return true;
}

bool TFakeCommonDialogs::ExecuteFont(TFont& font) {
    // Records what was offered before the script replaces it.
    FontsOffered.push_back(QStringLiteral("%1,%2").arg(font.Name()).arg(font.Size()));
    if (FontAnswers.empty()) return false;
    const std::shared_ptr<TFont> answer = FontAnswers.front();
    FontAnswers.pop_front();
    if (!answer) return false;
    font.Assign(answer.get());
    return true;
}

// ================================================================ the dialog components

bool TOpenDialog::Execute() {
    const QString title =
        FTitle.isEmpty() ? PlatformText(Kind() == fdSave ? TPlatformText::SaveAsTitle : TPlatformText::OpenTitle) : FTitle;
    const TFileDialogRequest request{Kind(), title, FFilter, FFilterIndex, FInitialDir, FFileName, FDefaultExt, FOptions};
    QStringList files;
    // Starts from the current index so a service that does not set one keeps it.
    int filterIndex = FFilterIndex;
    // A service that reports success with no names is still treated as cancelled.
    if (!CommonDialogService().ExecuteFile(request, files, filterIndex) || files.isEmpty()) return false;
    // The default extension is applied to every chosen name, and FileName becomes the first.
    for (QString& f : files) f = AddDefaultExt(f, FDefaultExt);
    FFiles = files;
    FFileName = files.first();
    FFilterIndex = filterIndex;
    return true;
}

bool TColorDialog::Execute() {
    // Works on a copy so FColor only changes when a colour is chosen.
    TColor color = FColor;
    if (!CommonDialogService().ExecuteColor(color)) return false;
    FColor = color;
    return true;
}

TFontDialog::TFontDialog(TComponent* owner) : TCommonDialog(owner), FFont(std::make_unique<TFont>()) {}
TFontDialog::~TFontDialog() = default;

bool TFontDialog::Execute() {
    TFont font;
    // A copy is offered so a cancelled dialog leaves FFont as it was.
    font.Assign(FFont.get());
    if (!CommonDialogService().ExecuteFont(font)) return false;
    FFont->Assign(&font);
    return true;
}
