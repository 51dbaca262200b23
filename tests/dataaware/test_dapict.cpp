/*
 * Checks the picture-mask matcher with one table of masks, texts and auto-fill flags, plus focused
 * tests of the validator's wrapper calls. Each table row builds a fresh validator from its mask
 * and calls Match on a copy of the text. The row then compares the returned result and also the
 * text afterward, because Match can rewrite the text in place by changing case, taking a literal's
 * spelling or appending filled literals. The other tests cover the status and options the
 * constructor records, the CheckInput and CheckOnExit verdicts, and the daPicMaxLength limit on
 * both masks and texts.
 */
#include "dataaware/dapict.h"

#include <gtest/gtest.h>

namespace {

// One row of the table: the mask, the text given to Match, whether auto-fill is asked for, the
// result expected, and what the text must read once Match returns. When Match leaves the text
// alone, rewritten equals text.
struct MatchCase {
    const char16_t* mask;
    const char16_t* text;
    bool autoFill;
    TdaPicResult expected;
    const char16_t* rewritten;
};

// A mask that fails to parse gives prSyntax for every text, so prEmpty for an empty text only
// appears when the mask itself is good.
const MatchCase kMatchCases[] = {
    // Digits, and the four plain outcomes.
    {u"###", u"12", false, prIncomplete, u"12"},
    {u"###", u"123", false, prComplete, u"123"},
    {u"###", u"1234", false, prError, u"1234"},
    {u"###", u"12a", false, prError, u"12a"},
    {u"###", u"", false, prEmpty, u""},
    // Letters and case changes; codes above 128 count as letters.
    {u"&&", u"ab", false, prComplete, u"AB"},
    {u"~~", u"AB", false, prComplete, u"ab"},
    {u"!", u"é", false, prComplete, u"É"},
    {u"!!", u"1-", false, prComplete, u"1-"},
    {u"&", u"ç", false, prComplete, u"Ç"},
    {u"?", u"1", false, prError, u"1"},
    {u"@@", u"a1", false, prComplete, u"a1"},
    // Literals match in either case and take the mask's spelling; `;` escapes.
    {u"ab", u"AB", false, prComplete, u"ab"},
    {u";#", u"#", false, prComplete, u"#"},
    {u";#", u"1", false, prError, u"1"},
    {u";*", u"*", false, prComplete, u"*"},
    // Auto-fill appends literals up to the next mask character.
    {u"(###)###-####", u"(123", true, prIncomplete, u"(123)"},
    {u"(###)###-####", u"(123", false, prIncomplete, u"(123"},
    {u"(###)###-####", u"(123)456", true, prIncomplete, u"(123)456-"},
    {u"(###)###-####", u"(123)456-7890", true, prComplete, u"(123)456-7890"},
    {u"(###)###-####", u"1", true, prError, u"1"},
    {u"#;*-", u"1", true, prComplete, u"1*-"},
    {u"#) #", u"1", true, prIncomplete, u"1)"},
    {u"(###)###-####", u" ", true, prIncomplete, u"("},
    // A blank typed last stands for the literal that is due.
    {u"##-##", u"12 ", false, prIncomplete, u"12-"},
    {u"##-##", u"1 ", false, prError, u"1 "},
    // ... but not once a literal blank took it on the same level.
    {u"{a x,a-}", u"a ", false, prIncomplete, u"a "},
    // Optional parts and repetitions.
    {u"#[#]", u"1", false, prComplete, u"1"},
    {u"#[#]", u"12", false, prComplete, u"12"},
    {u"#[#]", u"123", false, prError, u"123"},
    {u"#[#]#", u"1", false, prIncomplete, u"1"},
    {u"#*#", u"1", false, prComplete, u"1"},
    {u"#*#", u"12", false, prComplete, u"12"},
    {u"#*#", u"12345", false, prComplete, u"12345"},
    {u"#*#", u"1a", false, prError, u"1a"},
    {u"*3#", u"12", false, prIncomplete, u"12"},
    {u"*3#", u"123", false, prComplete, u"123"},
    {u"*3#", u"1234", false, prError, u"1234"},
    {u"*2[#]", u"1", false, prComplete, u"1"},
    {u"*2[#]", u"123", false, prError, u"123"},
    {u"#*2[#]", u"1", false, prComplete, u"1"},
    {u"#*2#", u"1", false, prIncomplete, u"1"},
    // The count is a byte: 256 wraps to 0 (any number), 257 to 1.
    {u"*256#", u"12345", false, prComplete, u"12345"},
    {u"*257#", u"1", false, prComplete, u"1"},
    {u"*257#", u"12", false, prError, u"12"},
    // Groups and alternatives.
    {u"{Yes,No}", u"y", false, prIncomplete, u"Y"},
    {u"{Yes,No}", u"yes", false, prComplete, u"Yes"},
    {u"{Yes,No}", u"no", false, prComplete, u"No"},
    {u"{Yes,No}", u"x", false, prError, u"x"},
    {u"{Yes,No}", u"y", true, prComplete, u"Yes"},
    {u"#,a", u"A", false, prComplete, u"a"},
    {u"#{a,b}", u"1", false, prIncomplete, u"1"},
    // An alternative that completes short of an incomplete one loses to it.
    {u"{abc,a}x", u"ab", true, prIncomplete, u"abc"},
    // A text that ends where only optional things are left is complete.
    {u"#{[a],b}", u"1", false, prComplete, u"1"},
    {u"#[#],a", u"1", false, prComplete, u"1"},
    // Syntax errors answer 4 for every text, the empty one included.
    {u"##;", u"", false, prSyntax, u""},
    {u"##;", u"12", false, prSyntax, u"12"},
    {u"#*", u"", false, prSyntax, u""},
    {u"#*", u"1", false, prSyntax, u"1"},
    {u"[#", u"", false, prSyntax, u""},
    {u"{#", u"1", false, prSyntax, u"1"},
    {u"#]", u"1", true, prSyntax, u"1"},
    {u"", u"", false, prSyntax, u""},
    // Masks odd enough to trip a careless matcher still give an answer.
    {u"][", u"]", false, prComplete, u"]"},
    {u"{,}", u"x", false, prError, u"x"},
    {u"[]#", u"1", false, prComplete, u"1"},
    {u"*255{*255{*255{*255{}}}}", u"1", false, prError, u"1"},
};

// The second constructor argument false keeps the auto-fill option off, as the noFill validator
// further down shows. Auto-fill in each row therefore comes only from the autoFill argument passed
// straight to Match.
TEST(DapictMatch, TableOfMasksAndTexts) {
    for (const MatchCase& c : kMatchCases) {
        const QString mask = QString::fromUtf16(c.mask);
        QString text = QString::fromUtf16(c.text);
        // The trace is taken before Match runs, so a failure names the text as the row gave it
        // rather than as Match rewrote it, and one failing row can be told apart from the rest.
        SCOPED_TRACE(QStringLiteral("mask \"%1\", text \"%2\", auto-fill %3")
                         .arg(mask, text)
                         .arg(c.autoFill)
                         .toStdString());
        TdaPictureValidator validator(mask, false);
        // The results are compared as int so that a failure prints a number; prSyntax then shows
        // as the 4 named in the table's own comment.
        EXPECT_EQ(int(validator.Match(text, c.autoFill)), int(c.expected));
        // Match takes the text by reference: for example, the mask (###)###-#### with the text
        // (123 and auto-fill leaves (123) here.
        EXPECT_EQ(text, QString::fromUtf16(c.rewritten));
    }
}

// A mask that parses gives Status 0 and one that fails gives 1. The bool argument true becomes the
// daPicAutoFill option bit, and Mask returns the mask exactly as given.
TEST(DapictValidator, StatusAndOptionsFromConstruction) {
    TdaPictureValidator good(QStringLiteral("###"), true);
    EXPECT_EQ(good.Status(), 0);
    EXPECT_EQ(good.Options(), daPicAutoFill);
    EXPECT_EQ(good.Mask(), QStringLiteral("###"));

    TdaPictureValidator bad(QStringLiteral("[#"), false);
    EXPECT_EQ(bad.Status(), 1);
    EXPECT_EQ(bad.Options(), 0);
}

// The second CheckInput argument holds back filling. With true the text stays (123; with false the
// validator's auto-fill option appends the ) that is due next. Input that breaks the mask, such as
// 1 where ( is required, is refused. A validator built without auto-fill leaves the text unchanged
// whatever the flag is.
TEST(DapictValidator, CheckInputFillsUnlessSuppressed) {
    TdaPictureValidator validator(QStringLiteral("(###)###-####"), true);
    QString text = QStringLiteral("(123");
    EXPECT_TRUE(validator.CheckInput(text, true));
    EXPECT_EQ(text, QStringLiteral("(123"));
    EXPECT_TRUE(validator.CheckInput(text, false));
    EXPECT_EQ(text, QStringLiteral("(123)"));
    text = QStringLiteral("1");
    EXPECT_FALSE(validator.CheckInput(text, false));

    TdaPictureValidator noFill(QStringLiteral("(###)###-####"), false);
    text = QStringLiteral("(123");
    EXPECT_TRUE(noFill.CheckInput(text, false));
    EXPECT_EQ(text, QStringLiteral("(123"));
}

// On exit only a complete text or an empty one passes; an incomplete text and a wrong one are
// refused alike.
TEST(DapictValidator, CheckOnExitWantsCompleteOrEmpty) {
    TdaPictureValidator validator(QStringLiteral("###"), true);
    EXPECT_TRUE(validator.CheckOnExit(QStringLiteral("123")));
    EXPECT_TRUE(validator.CheckOnExit(QString()));
    EXPECT_FALSE(validator.CheckOnExit(QStringLiteral("12")));
    EXPECT_FALSE(validator.CheckOnExit(QStringLiteral("12a")));
    // No auto-fill on exit: the literal would complete it, but it is not typed.
    TdaPictureValidator literal(QStringLiteral("##-"), true);
    EXPECT_FALSE(literal.CheckOnExit(QStringLiteral("12")));
}

// With a mask that fails to parse, CheckInput lets any typing through, while CheckOnExit refuses
// every text, the empty one included. A field under a bad mask can be typed in but never left.
TEST(DapictValidator, BadMaskAcceptsWhileTypingAndRefusesOnExit) {
    TdaPictureValidator validator(QStringLiteral("##;"), true);
    QString text = QStringLiteral("anything");
    EXPECT_TRUE(validator.CheckInput(text, false));
    EXPECT_FALSE(validator.CheckOnExit(QString()));
    EXPECT_FALSE(validator.CheckOnExit(QStringLiteral("12")));
}

// daPicMaxLength bounds both masks and texts. A mask of exactly that many # parses and accepts
// that many digits. One more # gives Status 1 and prSyntax from every Match. Under *@ a text one
// character too long gives prError instead of being counted around from the start.
TEST(DapictLimits, LongMasksAndTextsAreRefusedNotWrapped) {
    TdaPictureValidator longest(QString(daPicMaxLength, u'#'), false);
    EXPECT_EQ(longest.Status(), 0);
    QString digits(daPicMaxLength, u'7');
    EXPECT_EQ(int(longest.Match(digits, false)), int(prComplete));

    TdaPictureValidator tooLong(QString(daPicMaxLength + 1, u'#'), false);
    EXPECT_EQ(tooLong.Status(), 1);
    QString one = QStringLiteral("1");
    EXPECT_EQ(int(tooLong.Match(one, false)), int(prSyntax));

    TdaPictureValidator any(QStringLiteral("*@"), false);
    QString fits(daPicMaxLength, u'x');
    EXPECT_EQ(int(any.Match(fits, false)), int(prComplete));
    QString over(daPicMaxLength + 1, u'x');
    EXPECT_EQ(int(any.Match(over, false)), int(prError));
}

// With *255#- and a text already at full length, the dash cannot be appended without passing
// daPicMaxLength. Match therefore answers prIncomplete and leaves the length where it was.
TEST(DapictLimits, AutoFillStopsAtTheLongestText) {
    TdaPictureValidator validator(QStringLiteral("*255#-"), true);
    QString full(daPicMaxLength, u'1');
    EXPECT_EQ(int(validator.Match(full, true)), int(prIncomplete));
    EXPECT_EQ(full.size(), daPicMaxLength);

    // Filling up to the longest text itself is allowed.
    QString shorter(daPicMaxLength - 2, u'1');
    // The mask is daPicMaxLength - 2 digits followed by the literals -x. Auto-fill appends both
    // literals and ends exactly on daPicMaxLength, which counts as complete.
    TdaPictureValidator dash(QString(daPicMaxLength - 2, u'#') + QStringLiteral("-x"), true);
    EXPECT_EQ(int(dash.Match(shorter, true)), int(prComplete));
    EXPECT_EQ(shorter.size(), daPicMaxLength);
    EXPECT_TRUE(shorter.endsWith(QStringLiteral("-x")));
}

}  // namespace
