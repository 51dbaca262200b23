#pragma once
// The library's single-line edits: the picture-mask settings every one of them owns
// (TdaDBPicture), a mask edit that checks its picture mask while the user types and when the
// user leaves (TdaCustomMaskEdit), and the same edit bound to one field of a dataset
// (TdaDBCustomEdit), base of the drop-down edit and the combo box. Over a grid cell the edit
// hands the navigation keys, Tab, Enter and Escape back to the grid.

#include "platform/db/datasource.h"
#include "platform/rtl/component.h"
#include "platform/ui/stdctrls/maskedit.h"

#include <QString>
#include <functional>
#include <memory>

class TDataSet;
class TdaDataSource;

// Told the result of every picture check.
using TdaValidateEvent = std::function<void(TObject* Sender, bool PassesPictureTest)>;

// What an edit without a field holds, for the date and time fill on Space.
enum class TdaEditDataType { daDefault, daEdtDate, daEdtTime, daEdtDateTime };
using enum TdaEditDataType;

// The picture-mask settings. Bound (its owner an edit of the library showing a field) it reads
// and writes the dataset's PictureMasks line for that field; unbound it keeps its own values.

inline constexpr const char* SdaPictureInTable = "Picture mask already defined in Paradox table. ";

class TdaDBPicture : public TPersistent {
    RTL_CLASS(TdaDBPicture, TPersistent)
public:
    explicit TdaDBPicture(TComponent* owner);

    TComponent* Owner() const { return FOwner; }
    // The owner is a TdaDBCustomEdit with a data source, a dataset and a DataField.
    bool Bound() const;

    QString PictureMask() const;
    // Bound to a field whose engine table defines its own picture: a warning, and nothing changes.
    void SetPictureMask(const QString& value);
    bool AutoFill() const;
    void SetAutoFill(bool value);
    // Never for a bound picture: the dataset's masks are checked before every post.
    bool AllowInvalidExit() const;
    void SetAllowInvalidExit(bool value);

    // Copies PictureMask and AutoFill as read; AllowInvalidExit stays.
    void Assign(const TPersistent* Source) override;

private:
    TDataSet* BoundDataSet(QString& fieldName) const;

    QString FMask;
    bool FAutoFill = true;
    bool FAllowInvalidExit = false;
    TComponent* FOwner;
};

// ================================================================ TdaCustomMaskEdit

class TdaCustomMaskEdit : public TCustomMaskEdit {
    RTL_CLASS(TdaCustomMaskEdit, TCustomMaskEdit)
public:
    explicit TdaCustomMaskEdit(TComponent* owner = nullptr);
    ~TdaCustomMaskEdit() override;

    virtual TdaDBPicture* Picture();
    virtual void SetPicture(const TdaDBPicture* value);
    bool UsePictureMask() const { return FUsePictureMask; }
    void SetUsePictureMask(bool on) { FUsePictureMask = on; }
    // UsePictureMask is on and the picture has a mask.
    bool UsesPictureMask();
    // True for an empty text or an empty mask, else only when the text completes the mask;
    // OnCheckValue hears the answer.
    bool CheckValue(const QString& text);
    // The last exit was refused: the text failed the picture.
    bool ExitRefused() const { return FExitRefused; }

    TdaValidateEvent OnCheckValue;

    void Dispatch(TMessage& message) override;

protected:
    virtual void DoCheckValue(bool passes);
    // Puts the field into edit state; an edit without a field has none.
    virtual void BeginFieldEdit() {}
    // Where the text goes: two pixels in without a border (over a grid cell).
    TRect EditRect() const override;
    // The picture step of a typed character.
    void KeyPress(QChar& key) override;
    void KeyUp(unsigned short& key, TShiftState shift) override;
    // After OnExit: a changed text that fails the picture keeps the focus.
    void DoExit() override;
    // The edit lies over a cell of one of the library's grids.
    bool InGrid() const;
    // The picture step replaced the text (the key was consumed or retyped).
    bool FPictureChanged = false;

private:
    void PictureKey(QChar& key);
    void PasteOrCut(bool paste);

    std::unique_ptr<TdaDBPicture> FPicture;
    bool FUsePictureMask = true;
    bool FExitRefused = false;
};

// ================================================================ TdaDBCustomEdit

class TdaDBCustomEdit : public TdaCustomMaskEdit {
    RTL_CLASS(TdaDBCustomEdit, TdaCustomMaskEdit)
public:
    explicit TdaDBCustomEdit(TComponent* owner = nullptr);
    ~TdaDBCustomEdit() override;

    // Only a TdaDataSource reads back.
    TdaDataSource* DataSource() const;
    void SetDataSource(TDataSource* source);
    QString DataField() const { return FDataLink->FieldName(); }
    void SetDataField(const QString& name) { FDataLink->SetFieldName(name); }
    // The field may not be changed through this edit (the platform edit's own read-only state,
    // which follows the data link's editing, is TCustomEdit::ReadOnly).
    bool ReadOnly() const { return FDataLink->ReadOnly(); }
    void SetReadOnly(bool on);
    bool AutoFillDate() const { return FAutoFillDate; }
    void SetAutoFillDate(bool on) { FAutoFillDate = on; }
    TdaEditDataType UnboundDataType() const { return FUnboundDataType; }
    void SetUnboundDataType(TdaEditDataType type) { FUnboundDataType = type; }
    TFieldDataLink* DataLink() const { return FDataLink.get(); }
    TField* Field() const { return FDataLink->Field(); }
    // Tells the data link (unless the field is read-only) and sets the platform's flag.
    void SetModified(bool value);

    TdaDBPicture* Picture() override;
    void SetPicture(const TdaDBPicture* value) override;
    void Reset() override;

    // A descendant whose text is not typed (a closed pick list) answers False: the caret is
    // hidden and the text painted highlighted.
    virtual bool IsTextEditable() { return true; }
    virtual TRect GetTextRect() { return ClientRect(); }
    // The value written into the field for the text shown.
    virtual QString GetStoredText() { return Text(); }
    // The text shown for a field value; False when there is no mapping.
    virtual bool GetMappedText(const QString& value, QString& text) {
        (void)value;
        (void)text;
        return false;
    }
    virtual bool ShowButton() const { return false; }
    virtual void SetShowButton(bool on) { (void)on; }

    void Dispatch(TMessage& message) override;

protected:
    void Loaded() override;
    void Notification(TComponent* component, TOperation operation) override;
    bool EditCanModify() override;
    void BeginFieldEdit() override { FDataLink->Edit(); }
    void Change() override;
    void KeyDown(unsigned short& key, TShiftState shift) override;
    void KeyPress(QChar& key) override;
    void DoEnter() override;
    void DoExit() override;
    void PaintWindow(TCanvas& canvas) override;
    virtual void DrawEditText(TCanvas& canvas, const TRect& r, const QString& s, int x, int y);
    virtual int GetLeftEdge() { return 0; }
    virtual int GetRightEdge() { return ClientWidth() - 1; }
    // The field's value again: the data link's data-change handler.
    virtual void DataChange();
    void EditingChange();
    void UpdateData();
    void SetFocused(bool value);
    bool IsMemoField() const;
    bool HoldsDate() const;
    bool HoldsTime() const;
    bool HoldsDateTime() const;

private:
    // The next part of a date or time on Space; true when it took the key.
    bool FillDateTime(QChar& key);
    // Keys handed to the grid the edit lies over; true when the grid took the key.
    bool PassKeyToGrid(unsigned short& key, TShiftState shift);
    // Unbound edits become writable when typed into.
    bool UnboundWritable();
    bool CaretAtStart() const;
    bool CaretAtEnd() const;

    std::unique_ptr<TFieldDataLink> FDataLink;
    TAlignment FAlignment = taLeftJustify;
    bool FFocused = false;
    QString FSavedText;
    bool FAutoFillDate = true;
    TdaEditDataType FUnboundDataType = daDefault;
};
