#pragma once
// The library's rich-text control: the platform's rich edit with a configurable popup menu,
// find and replace, the font dialog, bullets, printing with margins, and hooks for the editor
// window and the paragraph and tab-stop dialogs (made elsewhere); and its data-aware form,
// which shows and edits one field of a dataset. Every caption and message comes from
// daGlobalIntl.

#include "platform/db/datasource.h"
#include "platform/ui/dialogs/dialogs.h"
#include "platform/ui/dialogs/finddlgs.h"
#include "platform/ui/menus/menus.h"
#include "platform/ui/richtext/richedit.h"
#include "platform/ui/window/forms.h"

#include <functional>
#include <memory>

enum TdaRichEditPopupOption : unsigned {
    rpoPopupEdit = 1u << 0, rpoPopupCut = 1u << 1, rpoPopupCopy = 1u << 2, rpoPopupPaste = 1u << 3,
    rpoPopupBold = 1u << 4, rpoPopupItalic = 1u << 5, rpoPopupUnderline = 1u << 6, rpoPopupFont = 1u << 7,
    rpoPopupBullet = 1u << 8, rpoPopupParagraph = 1u << 9, rpoPopupTabs = 1u << 10, rpoPopupFind = 1u << 11,
    rpoPopupReplace = 1u << 12,
};
using TdaRichEditPopupOptions = unsigned;

enum TdaRichEditOption : unsigned {
    reoShowLoad = 1u << 0, reoShowSaveAs = 1u << 1, reoShowSaveExit = 1u << 2, reoShowPrint = 1u << 3,
    reoShowPageSetup = 1u << 4, reoShowFormatBar = 1u << 5, reoShowToolBar = 1u << 6,
    reoShowStatusBar = 1u << 7, reoShowHints = 1u << 8, reoCloseOnEscape = 1u << 9,
};
using TdaRichEditOptions = unsigned;

enum class TdaMeasurementUnits { muInches, muCentimeters };
using enum TdaMeasurementUnits;
enum class TdaRichEditWidth { rewWindowSize, rewPrinterSize };
using enum TdaRichEditWidth;

using TdaOnRichEditDlgEvent = std::function<void(TObject* Sender, TForm* Form)>;

constexpr TdaRichEditPopupOptions daDefaultPopupOptions =
    rpoPopupEdit | rpoPopupCut | rpoPopupCopy | rpoPopupPaste | rpoPopupFont | rpoPopupBullet |
    rpoPopupParagraph | rpoPopupTabs | rpoPopupFind | rpoPopupReplace;
constexpr TdaRichEditOptions daDefaultEditorOptions =
    reoShowSaveExit | reoShowPrint | reoShowPageSetup | reoShowFormatBar | reoShowToolBar |
    reoShowStatusBar | reoShowHints | reoCloseOnEscape;
// What a text that cannot be modified keeps of the popup menu.
constexpr TdaRichEditPopupOptions daReadOnlyPopupOptions = rpoPopupCut | rpoPopupCopy | rpoPopupPaste | rpoPopupFind;
// What the editor window's own text gets.
constexpr TdaRichEditPopupOptions daEditorPopupOptions =
    rpoPopupCut | rpoPopupCopy | rpoPopupPaste | rpoPopupFont | rpoPopupBullet | rpoPopupParagraph;

// Margins in the control's measurement unit.
class TdaPrintMargins : public TPersistent {
    RTL_CLASS(TdaPrintMargins, TPersistent)
public:
    double Top() const { return FTop; }
    void SetTop(double v) { FTop = v; }
    double Bottom() const { return FBottom; }
    void SetBottom(double v) { FBottom = v; }
    double Left() const { return FLeft; }
    void SetLeft(double v) { FLeft = v; }
    double Right() const { return FRight; }
    void SetRight(double v) { FRight = v; }
    void Assign(const TPersistent* Source) override;

private:
    double FTop = 1.0, FBottom = 1.0, FLeft = 1.0, FRight = 1.0;
};

// A measurement as twips: 1440 to the inch, 2.54 cm to the inch, rounded.
int daMeasureToTwips(double value, TdaMeasurementUnits units);

// The printed rectangle in twips, each side kept within 0 and the printable size.
struct TdaPrintPage {
    int PaperWidth = 0, PaperHeight = 0;    // twips
    int OffsetLeft = 0, OffsetTop = 0;      // the unprintable edge, twips
    int PrintableWidth = 0, PrintableHeight = 0;
};
TRect daPrintRect(const TdaPrintMargins& margins, TdaMeasurementUnits units, const TdaPrintPage& page);

// "Left" and "Right" by name; any other name centres.
TAlignment daAlignmentFromName(const QString& name);

class TdaCustomRichEdit;

// Stand-ins for the editor window and the paragraph and tab-stop dialogs (tests install them);
// a hook returns whether it ran. With none installed the library's own windows open.
struct TdaRichEditHooks {
    std::function<bool(TdaCustomRichEdit* Caller)> Editor;
    std::function<bool(TdaCustomRichEdit* Caller)> Paragraph;
    std::function<bool(TdaCustomRichEdit* Caller)> Tabs;
};
TdaRichEditHooks& daRichEditHooks();

class TdaCustomRichEdit : public TCustomRichEdit {
    RTL_CLASS(TdaCustomRichEdit, TCustomRichEdit)
public:
    explicit TdaCustomRichEdit(TComponent* owner = nullptr);
    ~TdaCustomRichEdit() override;

    TdaRichEditPopupOptions PopupOptions() const { return FPopupOptions; }
    void SetPopupOptions(TdaRichEditPopupOptions options) { FPopupOptions = options; }
    TdaRichEditOptions EditorOptions() const { return FEditorOptions; }
    void SetEditorOptions(TdaRichEditOptions options) { FEditorOptions = options; }
    QString EditorCaption() const { return FEditorCaption; }
    void SetEditorCaption(const QString& caption) { FEditorCaption = caption; }
    TdaMeasurementUnits MeasurementUnits() const { return FMeasurementUnits; }
    void SetMeasurementUnits(TdaMeasurementUnits units);
    TdaPrintMargins* PrintMargins() const { return FPrintMargins.get(); }
    void SetPrintMargins(const TdaPrintMargins* margins);
    TdaRichEditWidth EditWidth() const { return FEditWidth; }
    void SetEditWidth(TdaRichEditWidth width);
    TdaOnRichEditDlgEvent OnInitDialog, OnCloseDialog;

    TPopupMenu* PopupMenu() const { return FPopupMenu; }
    TFindDialog* FindDialogComponent() const { return FFindDialog; }
    TReplaceDialog* ReplaceDialogComponent() const { return FReplaceDialog; }
    TFontDialog* FontDialogComponent() const { return FFontDialog; }
    // The screen's pixels per inch, read at creation.
    int ScreenPixelsPerInch() const { return FPixelsPerInch; }

    // --- the virtual operations
    // The text may not be changed (set by the user or the data link, not merely not editing).
    virtual bool IsReadOnly() const { return ReadOnly(); }
    virtual void SetTextReadOnly(bool on) { SetReadOnly(on); }
    // A fresh control of this control's own class, for the editor window.
    virtual TdaCustomRichEdit* CreateSameClass(TComponent* owner) const { return new TdaCustomRichEdit(owner); }
    virtual void LoadFromField() {}
    virtual void SaveToField() {}
    // Opens the editor window (through the editor hook).
    virtual bool ExecuteEditor();
    virtual void ExecuteFindDialog();
    virtual void ExecuteReplaceDialog();
    virtual void ExecuteFontDialog();
    virtual void ExecuteParagraphDialog();
    virtual void ExecuteTabsDialog();
    // One press of the dialog's Find Next, Replace or Replace All.
    virtual void FindNext(TFindDialog* dialog);
    virtual void Replace(TReplaceDialog* dialog);

    // --- commands
    void ToggleStyle(TFontStyle style);
    bool Bullets() const;
    void SetBullets(bool on);
    void SetAlignmentName(const QString& name);
    // Runs the popup menu's preparation, as each time it pops up.
    void UpdatePopupMenu();
    // Prints every page in one job titled with the caption. Margins that leave nothing to
    // print are refused with a message.
    void Print(const QString& caption);
    // Lays the lines out as EditWidth says.
    void ApplyEditWidth();

    // The search state (for the tests of the wrap).
    bool SearchWrapped() const { return FWrapped; }
    int WrapLimit() const { return FWrapLimit; }

protected:
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void Resize() override;

private:
    void MakePopupMenu();
    TMenuItem* AddItem(const QString& name, TdaRichEditPopupOption option, std::function<void()> action);
    void OpenSearch(TFindDialog* dialog);
    void Search(TFindDialog* dialog, bool replacing);

    TdaRichEditPopupOptions FPopupOptions = daDefaultPopupOptions;
    TdaRichEditOptions FEditorOptions = daDefaultEditorOptions;
    QString FEditorCaption = QStringLiteral("Edit Rich Text");
    TdaMeasurementUnits FMeasurementUnits = muInches;
    std::unique_ptr<TdaPrintMargins> FPrintMargins;
    TdaRichEditWidth FEditWidth = rewWindowSize;
    TFindDialog* FFindDialog = nullptr;
    TReplaceDialog* FReplaceDialog = nullptr;
    TFontDialog* FFontDialog = nullptr;
    TPopupMenu* FPopupMenu = nullptr;
    std::vector<std::pair<TMenuItem*, TdaRichEditPopupOption>> FItems;
    std::vector<TMenuItem*> FSeparators;
    QString FLastSearch;
    bool FWrapped = false;
    int FWrapLimit = 0;
    bool FSavedHideSelection = true;
    int FPixelsPerInch = 96;
};

class TdaRichEdit : public TdaCustomRichEdit {
    RTL_CLASS(TdaRichEdit, TdaCustomRichEdit)
public:
    using TdaCustomRichEdit::TdaCustomRichEdit;
    TdaCustomRichEdit* CreateSameClass(TComponent* owner) const override { return new TdaRichEdit(owner); }
};

class TdaDBRichEdit : public TdaCustomRichEdit {
    RTL_CLASS(TdaDBRichEdit, TdaCustomRichEdit)
public:
    explicit TdaDBRichEdit(TComponent* owner = nullptr);
    ~TdaDBRichEdit() override;

    TDataSource* DataSource() const { return FDataLink->DataSource(); }
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& name) { FDataLink->SetFieldName(name); }
    TField* Field() const { return FDataLink->Field(); }
    TFieldDataLink* DataLink() const { return FDataLink.get(); }
    // The field may not be changed through this control.
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool on);
    bool AutoDisplay() const { return FAutoDisplay; }
    void SetAutoDisplay(bool on);
    bool MemoLoaded() const { return FMemoLoaded; }
    // Loads a blob field's text now (AutoDisplay off).
    void LoadMemo();

    bool IsReadOnly() const override { return FDataLink->ReadOnly(); }
    void SetTextReadOnly(bool on) override { SetReadOnly(on); }
    TdaCustomRichEdit* CreateSameClass(TComponent* owner) const override { return new TdaDBRichEdit(owner); }
    // Without a data source the control edits its own text, as the editor window's copy does.
    bool Bound() const { return FDataLink->DataSource() != nullptr; }
    void LoadFromField() override;
    void SaveToField() override;

    void Dispatch(TMessage& message) override;

protected:
    void Change() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void DataChange();
    void EditingChange();
    void UpdateData();

    std::unique_ptr<TFieldDataLink> FDataLink;
    bool FAutoDisplay = true;
    bool FMemoLoaded = false;
    bool FFocused = false;
    bool FLoadingField = false;
    QString FLoadedText;  // the field's text when it was last loaded or saved
};
