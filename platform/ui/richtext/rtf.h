#pragma once
// Rich text in and out of a QTextDocument: our own reader and writer for the part of the rich
// text format that the help texts and the rich-text editor use (character formatting, fonts,
// sizes, colours, paragraphs, alignment, indents, tab stops, bullets, \'xx and \u characters).
// Groups the reader does not know as text (font and colour tables aside) are skipped whole.
// A malformed text raises ERichTextError and leaves nothing half-read.
//
// Lengths: the document's margins, indents and tab stops are pixels at 96 per inch, so one
// pixel is 15 twips. A bulleted paragraph sits one list indent (720 twips) right of its own
// left indent, as the classic editors hang the bullet there.

#include "platform/rtl/exceptions.h"

#include <QByteArray>
#include <QString>
#include <memory>

class QFont;
class QTextCursor;
class QTextDocument;
class QTextDocumentFragment;

RTL_DECLARE_EXCEPTION(ERichTextError, Exception)

// Twips per document pixel, and the indent of a bullet.
constexpr int TwipsPerPixel = 15;
constexpr int BulletIndentTwips = 720;

// The text begins (after blanks) with "{\rtf".
bool IsRichText(const QByteArray& data);
bool IsRichText(const QString& text);

// A new document holding the rich text, laid out with defaultFont where the text names none.
// Bytes above 127 outside escapes are read in the text's code page (Windows-1252).
std::unique_ptr<QTextDocument> ReadRichText(const QByteArray& rtf, const QFont& defaultFont);
// The same for a text already decoded (characters above 127 are taken as they are).
std::unique_ptr<QTextDocument> ReadRichText(const QString& rtf, const QFont& defaultFont);
// Inserts the rich text at the cursor (a paste); nothing is inserted when it is malformed.
void InsertRichText(QTextCursor& cursor, const QByteArray& rtf);

// The whole document as rich text: 7-bit text, \'xx for Windows-1252 characters, \uN for the rest.
QByteArray WriteRichText(const QTextDocument& document);
QByteArray WriteRichText(const QTextDocumentFragment& fragment, const QFont& defaultFont);
