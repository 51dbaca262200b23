#pragma once

#include "platform/ui/window/controls.h"
// What the library's datasets and controls share: per-field settings read by property name (so
// one routine serves every dataset class), the ControlType and PictureMasks lines, the picture
// mask check before a post, and small helpers.
//
//   ControlType line:  field;kind[;parameter...]     e.g. "AlturaLaje;CustomEdit;DBCBAlturaLaje"
//   PictureMasks line: field<TAB>mask<TAB>T|F<TAB>T|F   (auto-fill, use in grid)
//   LookupFields line: field;database;table;result field;index[;index fields...;N]
//   LookupLinks line:  field;lookup field[;field;lookup field...]

#include "platform/db/clientdataset.h"
#include "platform/db/datasource.h"
#include "platform/dbengine/dbengine.h"
#include "platform/rtl/classes.h"

#include <QString>
#include <QStringList>
#include <functional>
#include <optional>
#include <vector>

using TdaInvalidValueEvent = std::function<void(TDataSet* DataSet, TField* Field)>;

// The record filter options of the engine-table datasets, as a bit set.
enum TdaOnFilterOption : unsigned {
    ofoEnabled = 1u << 0,
    ofoShowHourGlass = 1u << 1,
    ofoCancelOnEscape = 1u << 2,
};
using TdaOnFilterOptions = unsigned;

// --- Messages -------------------------------------------------------------------------------

// The library's one-button dialogs go through this; the default is the standard message box
// (MessageDlg, whose service tests script). Tests may install a recorder.
enum TdaMessageKind : int { daMsgWarning = 0, daMsgInformation = 1, daMsgError = 2 };
using TdaMessageFunc = std::function<void(const QString& text, int kind)>;
// An empty function restores the default. Returns the handler it replaced.
TdaMessageFunc daSetMessageHandler(TdaMessageFunc handler);
void daShowMessage(const QString& text, int kind);

// --- Settings by property name --------------------------------------------------------------

TdaInvalidValueEvent daGetOnInvalidValue(const TObject* dataSet);
TStringList* daGetPictureMasks(const TObject* dataSet);
TStringList* daGetControlType(const TObject* dataSet);
bool daGetValidateWithMask(const TObject* dataSet);
TStringList* daGetLookupFields(const TObject* dataSet);
TStringList* daGetLookupLinks(const TObject* dataSet);
QString daGetDatabaseName(const TObject* dataSet);
// A TdaClientDataSet has no OnFilterOptions: [ofoEnabled] while it is Filtered.
TdaOnFilterOptions daGetFilterOptions(const TDataSet* dataSet);
void daSetFilterEnabled(TDataSet* dataSet, bool on);

TDataSource* daGetDataSource(const TObject* control);
// Only descendants of TCustomEdit with a DataSource of class kind; returns whether it was set.
bool daSetDataSource(TObject* control, TDataSource* source);
// Only descendants of TCustomEdit are read.
QString daGetDataField(const TObject* control);
// Only descendants of TCustomEdit with a string DataField; returns whether it was set.
bool daSetDataField(TObject* control, const QString& name);

// --- Class tests ----------------------------------------------------------------------------

// The object's class or an ancestor has the name, ignoring case. False for no object.
bool daIsKindOf(const TObject* object, const QString& className);
bool daIsDaDataSet(const TDataSet* dataSet);
bool daIsCalcOrLookupField(const TField* field);
// Fields searched record by record: calculated, lookup, or of a TdaClientDataSet.
bool daIsClientOrCalcField(const TField* field);
bool daTableHasIndex(const TDataSet* dataSet);
bool daTableHasQuery(const TDataSet* dataSet);

// --- Per-field settings ---------------------------------------------------------------------

bool daIsCustomControlKind(const QString& kind);
// Of the ControlType lines naming the field (case matters), the last wins. Its parameters are
// parts 2.. joined with ";"; a line of only two parts leaves them as they were.
void daGetControlInfo(const TDataSet* dataSet, const QString& fieldName, QString& kind,
                      QString& parameters);
// Without a line: empty mask, both flags True. A line's missing flag reads False.
void daGetPictureMask(const TDataSet* dataSet, const QString& fieldName, bool useTableMasks,
                      QString& mask, bool& autoFill, bool& useInGrid);
// Writes the field's line; a False "change" switch keeps that value of an existing line. An
// empty resulting mask deletes the line.
void daSetPictureMask(TDataSet* dataSet, const QString& fieldName, const QString& mask,
                      bool autoFill, bool useInGrid, bool changeMask, bool changeAutoFill,
                      bool changeUseInGrid);
QString daBoolToTF(bool value);
// The first line whose text up to the first tab is the field name, ignoring case.
bool daFindFieldLine(const TStringList* list, const QString& fieldName, int& index);
// One line per visible field: name<TAB>display width<TAB>display label.
void daGetVisibleFieldsList(const TDataSet* dataSet, TStringList* list);
void daApplySelectedFields(TDataSet* dataSet, const TStringList* list);
bool daFieldInFieldList(const TDataSet* dataSet, const QString& name);
// Drops the lines of fields the dataset does not have (a LookupLinks line goes with its
// LookupFields line). Any list may be null. A dataset without fields keeps every line.
void daRemoveObsoleteFieldLines(const TDataSet* dataSet, TStringList* lookupFields,
                                TStringList* lookupLinks, TStringList* controlTypes);
// At design time only: drops custom-control ControlType lines whose control does not exist.
void daValidateCustomControls(TComponent* form, TDataSet* dataSet);
// The same, whatever the form's state.
void daRemoveMissingCustomControls(TComponent* form, TDataSet* dataSet);

// --- Lookup fields ----------------------------------------------------------------------------

// A lookup table that a dataset opened for its LookupFields lines, with its working values.
struct TdaLookupTableEntry {
    TDataSet* Table = nullptr;
    bool Positioned = false;  // in this calculation pass
    bool LastFound = false;
    QString LinkLine;         // the LookupLinks line it was opened for
    bool Busy = false;        // being searched
};

// The lookup tables a dataset opened; a dataset that has lookup fields publishes its list as
// LookupTableList.
class TdaLookupTableList : public TObject {
    RTL_CLASS(TdaLookupTableList, TObject)
public:
    std::vector<TdaLookupTableEntry> Items;
};

// Makes the table a LookupFields line names, owned by the dataset; the engine tables install
// theirs. Without one no lookup table opens and the lookup fields read empty. Returns the
// factory it replaced.
using TdaLookupTableFactory =
    std::function<TDataSet*(TComponent* owner, const QString& databaseName, const QString& tableName)>;
TdaLookupTableFactory daSetLookupTableFactory(TdaLookupTableFactory factory);

// The dataset's opened lookup tables; nullptr for a dataset without the list.
TdaLookupTableList* daGetLookupTableList(const TObject* dataSet);
// The LookupLinks line of the first LookupFields line of the field (case matters); empty when none.
QString daGetLookupLinkLine(const TDataSet* dataSet, const QString& fieldName);
// Part 3 of that LookupFields line; empty when none.
QString daGetLookupDisplayField(const TDataSet* dataSet, const QString& fieldName);
// From the field's first LookupFields line of at least 5 parts; without one only the database
// (the dataset's own) is filled.
void daGetLookupInfo(const TField* field, QString& databaseName, QString& tableName, QString& displayField,
                     QString& linkLine);
// The table is the one a cut LookupFields line names (without the extension with the "N" flag).
bool daIsSameLookupTable(const TDataSet* table, const QStringList& lineParts);
// Positions the lookup table on the dataset's link values: by key on an indexed table (2 to 12
// link parts, in pairs), else by walking to the first record whose field matches, ignoring case.
bool daFindLookupKey(TDataSet* lookupTable, const TDataSet* dataSet, const QStringList& linkParts);
// Positions the opened lookup table of the field's line on the field's link value.
bool daLocateLookupRecord(const TField* field, QString& linkValue, TField*& displayField);
// Puts the lookup table on the line's index and the dataset's link values; false when the field
// has no line or a link field is missing (the lookup field is then hidden).
bool daPrepareLookupTable(TDataSet* dataSet, TDataSet* lookupTable, const QString& fieldName, QString& name);
// Fills every lookup field of the current record, opening the lookup tables it needs.
void daCalcLookupFields(TDataSet* dataSet, const TStringList* lookupFields, const TStringList* lookupLinks,
                        TdaLookupTableList* tables);

// --- Engine tables ---------------------------------------------------------------------------

// Moves an engine table to the nearest match of a typed prefix on its current index; the key
// position tells which index field the text is for.
void daIncrementalSearch(TDataSet* table, const QString& text, int keyPosition);
// Switches a table's index and stays on the current record.
void daSetIndexKeepRecord(TDataSet* table, const TIndexDef& index);
// The picture a TdaTable's own table defines for the field; empty for other datasets.
void daGetTableFieldPicture(const TDataSet* dataSet, const QString& fieldName, QString& picture);
// The engine's "path" of an alias; empty when it does not know the alias.
QString daGetAliasPath(const QString& alias);
// Copies a QBE answer into the named table: ":ALIAS:table" in that alias's database, a path
// into a database file of its own, any other name into the given database.
bool daCreateAnswerTable(const QString& name, TEngCursor& answer, TEngDatabase* database);

// --- Mask check before a post ---------------------------------------------------------------

// True for an empty text, else only when the text completes the mask.
bool daValidPictureText(const QString& mask, const QString& text);
// Raises EDatabaseError at the first editable field whose text fails its mask.
void daValidateFieldMasks(TDataSet* dataSet, const TdaInvalidValueEvent& onInvalidValue);

// --- Lists and bookmarks --------------------------------------------------------------------

QString daStringsToText(const TStringList* list, bool blankSeparated);
int daCompareBookmarks(const TDataSet* dataSet, const TBookmark& bookmark1,
                       const TBookmark& bookmark2);

// --- Text validity by field type ------------------------------------------------------------

bool daIsValidTextForType(TFieldType type, const QString& text);
bool daIsValidFieldTypeText(const TField* field, const QString& text);
bool daIsValidFieldText(const TField* field, const QString& text);
bool daIsNumericType(TFieldType type);
// A number's text as the keys that type it would leave it, for a number pasted: either decimal
// key gives the decimal separator, and blanks and line ends around it are no part of it. The
// text of other fields comes back as it is. Empty when the keys would refuse a character of it,
// as typing would.
std::optional<QString> daTypedNumberText(const TField* field, const QString& text);

// --- Forms and controls ---------------------------------------------------------------------

// The first owner, going up, that is a form; with none, the topmost owner.
TComponent* daGetOwnerForm(const TComponent* component);
// Tells the form designer that the component's form changed; there is no designer at run time.
void daNotifyDesigner(TComponent* component);
// Lets go of a left button the active form, or a windowed child of it, still believes is down.
void daReleaseMouseButton();

// --- Keyboard -------------------------------------------------------------------------------

// The hourglass while it lives, for the searches that walk a table; then the cursor before it.
class TdaHourGlass {
public:
    TdaHourGlass();
    ~TdaHourGlass();
    TdaHourGlass(const TdaHourGlass&) = delete;
    TdaHourGlass& operator=(const TdaHourGlass&) = delete;

private:
    TCursor FSaved = crDefault;
};

// Posts a key press (down and up) to the window as if the modifier were held.
void daSimulateKeyStroke(TWinControl* window, int key, int modifierKey);
bool daIsEditKey(int key);
// Takes a waiting Escape off the queue, the desktop's pending input included, and switches the
// dataset's filter off; other keys stay.
bool daCheckFilterEscape(TDataSet* dataSet);

// --- Painting -------------------------------------------------------------------------------

// The control is being painted as a copy (a grid cell): buttons never show pushed then.
bool daIsPaintCopy(TControlState state);
void daDrawEllipsisButton(TCanvas* canvas, const TRect& rect, TButtonState state, bool enabled,
                          TControlState controlState);
void daDrawComboButton(TCanvas* canvas, const TRect& rect, TButtonState state, bool enabled,
                       TControlState controlState);

// --- Numbers --------------------------------------------------------------------------------

// value * pixelsPerInch div 96, the product taken in 32 bits.
int daScaleToPixelsPerInch(int value, int pixelsPerInch);
int daMax(int a, int b);
int daMin(int a, int b);
