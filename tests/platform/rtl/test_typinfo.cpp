/*
 * Checks the run-time property registry by name alone: two test component classes register typed
 * getter and setter pairs once, during static initialization, and the tests then reach those
 * properties only through PropType, the Get/Set*Prop functions and GetPropList. TSquare inherits
 * TShape's registrations and registers Width again with a doubling getter and a halving setter, so
 * each result shows which registration a look-up picked. Each test builds its own objects and
 * needs only that the registering lambda has run, which the first test asserts.
 */
#include "platform/rtl/typinfo.h"

#include "rtl_test_support.h"

#include <memory>

namespace {

// Ordinals follow declaration order: the typed-access test writes 2 and expects ssDashed, so
// reordering these breaks it.
enum class TShapeStyle { ssPlain, ssRound, ssDashed };

// Each accessor pair here backs one registered property through a member pointer, so a changed
// signature must be matched in the registration below.
class TShape : public TComponent {
    RTL_CLASS(TShape, TComponent)
public:
    using TComponent::TComponent;
    QString Caption() const { return FCaption; }
    void SetCaption(const QString& v) { FCaption = v; }
    int Width() const { return FWidth; }
    void SetWidth(int v) { FWidth = v; }
    bool Visible() const { return FVisible; }
    void SetVisible(bool v) { FVisible = v; }
    TShapeStyle Style() const { return FStyle; }
    void SetStyle(TShapeStyle v) { FStyle = v; }
    unsigned Anchors() const { return FAnchors; }
    void SetAnchors(unsigned v) { FAnchors = v; }
    // Lines hands out the owned list, and SetLines copies into it with Assign instead of replacing
    // it, so the pointer a caller holds stays the same across writes.
    TStringList* Lines() const { return FLines.get(); }
    void SetLines(const TStringList* v) { FLines->Assign(v); }
    TShape* Buddy() const { return FBuddy; }
    void SetBuddy(TShape* v) { FBuddy = v; }
    // A plain public field with no accessors, which is why the event is registered through two
    // lambdas instead of member pointers.
    TNotifyEvent OnClick;

private:
    QString FCaption;
    int FWidth = 0;
    bool FVisible = true;
    TShapeStyle FStyle = TShapeStyle::ssPlain;
    unsigned FAnchors = 0;
    // Made together with each shape and never reset here, so Lines() never returns null and
    // SetLines can Assign without a check.
    std::unique_ptr<TStringList> FLines = std::make_unique<TStringList>();
    // Not owned: the tests point it at stack objects that outlive every assertion that uses it.
    TShape* FBuddy = nullptr;
};

// Adds Side and redeclares Width with a doubled value, so that the look-up's order shows.
class TSquare : public TShape {
    RTL_CLASS(TSquare, TShape)
public:
    using TShape::TShape;
    int Side() const { return FSide; }
    void SetSide(int v) { FSide = v; }

private:
    int FSide = 0;
};

// The calls chain, each adding one named property of one kind. TShape's order here is the order
// GetPropList reports for its part, as the redeclaration test checks.
const bool kRegistered = [] {
    TPublished<TShape>()
        .String("Caption", &TShape::Caption, &TShape::SetCaption)
        .Integer("Width", &TShape::Width, &TShape::SetWidth)
        .Boolean("Visible", &TShape::Visible, &TShape::SetVisible)
        .Enumeration<TShapeStyle>("Style", &TShape::Style, &TShape::SetStyle)
        .Set<unsigned>("Anchors", &TShape::Anchors, &TShape::SetAnchors)
        .Strings("Lines", &TShape::Lines, &TShape::SetLines)
        .Object<TShape>("Buddy", &TShape::Buddy, &TShape::SetBuddy)
        .Event<TNotifyEvent>(
            "OnClick", [](const TShape& s) { return s.OnClick; },
            [](TShape& s, const TNotifyEvent& e) { s.OnClick = e; });
    // The second Width goes through lambdas: reading gives twice the stored width, and writing
    // stores half the value with integer division, so writing 41 stores 20 and reads back as 40.
    TPublished<TSquare>()
        .Integer("Side", &TSquare::Side, &TSquare::SetSide)
        .Integer(
            "Width", [](const TSquare& s) { return s.Width() * 2; },
            [](TSquare& s, int v) { s.SetWidth(v / 2); });
    return true;
}();

}  // namespace

TEST(TypInfo, LooksUpOwnAndInheritedPropertiesIgnoringCase) {
    ASSERT_TRUE(kRegistered);
    TSquare square;
    TShape shape;
    // A kind of nullopt means the name must not resolve at all; IsPublishedProp has to agree with
    // whether a kind came back.
    const struct {
        const TObject* obj;
        const char* name;
        std::optional<TTypeKind> kind;
    } cases[] = {
        {&shape, "Caption", TTypeKind::tkString},
        {&shape, "CAPTION", TTypeKind::tkString},
        {&shape, "onclick", TTypeKind::tkMethod},
        {&square, "caption", TTypeKind::tkString},  // inherited
        {&square, "Lines", TTypeKind::tkStringList},
        {&square, "Side", TTypeKind::tkInteger},
        {&shape, "Side", std::nullopt},  // a descendant's property is not the parent's
        {&shape, "DataSource", std::nullopt},
        {nullptr, "Caption", std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Lookup ignores case and walks from the object's class up to its ancestors; a null object
        // resolves nothing.
        EXPECT_EQ(PropType(c.obj, QString::fromLatin1(c.name)), c.kind);
        EXPECT_EQ(IsPublishedProp(c.obj, QString::fromLatin1(c.name)), c.kind.has_value());
    }
    // True only when the name resolves and its kind equals the one given.
    EXPECT_TRUE(PropIsType(&square, QStringLiteral("buddy"), TTypeKind::tkClass));
    EXPECT_FALSE(PropIsType(&square, QStringLiteral("buddy"), TTypeKind::tkString));
}

TEST(TypInfo, DescendantRedeclarationWinsAndListKeepsOrder) {
    TSquare square;
    // Resolves to TSquare's own Width, whose setter halves: 40 stores 20, and the doubling getter
    // gives 40 back, where TShape's registration would read 20.
    ASSERT_TRUE(SetOrdProp(&square, QStringLiteral("Width"), 40));
    EXPECT_EQ(square.Width(), 20);
    EXPECT_EQ(GetOrdProp(&square, QStringLiteral("width")), 40);

    QStringList names;
    // TShape's properties come in their registration order with the redeclared Width left out of
    // its place, then TSquare's own in their order, so Width follows Side.
    for (const TPropInfo* p : GetPropList(TSquare::StaticClass())) names << p->Name;
    EXPECT_EQ(names, QStringList({"Caption", "Visible", "Style", "Anchors", "Lines", "Buddy",
                                  "OnClick", "Side", "Width"}));
}

TEST(TypInfo, TypedAccessReadsAndWrites) {
    TShape shape;
    EXPECT_TRUE(SetStrProp(&shape, QStringLiteral("caption"), QStringLiteral("Laje")));
    EXPECT_EQ(shape.Caption(), QStringLiteral("Laje"));
    EXPECT_EQ(GetStrProp(&shape, QStringLiteral("Caption")), QStringLiteral("Laje"));

    // Booleans, enumerations and sets all go through ordinal access: 0 writes false, 2 writes
    // ssDashed, and the set's bits 0b101 are stored and read back as given.
    EXPECT_TRUE(SetOrdProp(&shape, QStringLiteral("Visible"), 0));
    EXPECT_FALSE(shape.Visible());
    EXPECT_TRUE(SetOrdProp(&shape, QStringLiteral("Style"), 2));
    EXPECT_EQ(shape.Style(), TShapeStyle::ssDashed);
    EXPECT_TRUE(SetOrdProp(&shape, QStringLiteral("Anchors"), 0b101));
    EXPECT_EQ(GetOrdProp(&shape, QStringLiteral("Anchors")), 0b101);

    TShape other;
    EXPECT_TRUE(SetObjectProp(&shape, QStringLiteral("Buddy"), &other));
    EXPECT_EQ(shape.Buddy(), &other);
    EXPECT_EQ(GetObjectProp(&shape, QStringLiteral("Buddy")), &other);
    // Writing null clears the reference instead of being refused.
    EXPECT_TRUE(SetObjectProp(&shape, QStringLiteral("Buddy"), nullptr));
    EXPECT_EQ(shape.Buddy(), nullptr);
}

TEST(TypInfo, StringListWriteCopiesIntoTheOwnedList) {
    TShape shape;
    TStringList* own = shape.Lines();
    TStringList given;
    given.Add(QStringLiteral("a"));
    given.Add(QStringLiteral("b"));
    // The list is copied element by element into the shape's own list, so the same pointer comes
    // back and clearing the source afterwards leaves both entries in place.
    ASSERT_TRUE(SetStringsProp(&shape, QStringLiteral("Lines"), &given));
    EXPECT_EQ(GetStringsProp(&shape, QStringLiteral("lines")), own);
    EXPECT_EQ(own->Count(), 2);
    given.Clear();
    EXPECT_EQ(own->Count(), 2);
    // A string list is an object too.
    EXPECT_EQ(GetObjectProp(&shape, QStringLiteral("Lines")), own);
}

TEST(TypInfo, EventsTravelInAnOpaqueHolder) {
    TShape shape;
    int clicks = 0;
    const TNotifyEvent handler = [&clicks](TObject*) { ++clicks; };
    // Handlers go in and out wrapped in std::any holding a TNotifyEvent; the setter unwraps it
    // into the field.
    ASSERT_TRUE(SetMethodProp(&shape, QStringLiteral("OnClick"), std::any(handler)));
    shape.OnClick(&shape);
    EXPECT_EQ(clicks, 1);

    const std::any read = GetMethodProp(&shape, QStringLiteral("onClick"));
    const auto* back = std::any_cast<TNotifyEvent>(&read);
    ASSERT_NE(back, nullptr);
    (*back)(&shape);
    EXPECT_EQ(clicks, 2);

    // An empty holder clears the handler; a holder of any other type throws EInvalidCast instead
    // of returning false.
    ASSERT_TRUE(SetMethodProp(&shape, QStringLiteral("OnClick"), std::any()));
    EXPECT_FALSE(shape.OnClick);
    EXPECT_THROW(SetMethodProp(&shape, QStringLiteral("OnClick"), std::any(42)), EInvalidCast);
}

TEST(TypInfo, AbsentOrOtherKindIsNeitherReadNorWritten) {
    TShape shape;
    shape.SetWidth(7);
    // A property of another kind reads as nullopt and refuses the write, leaving the stored 7 as
    // it was; an unknown name behaves the same way.
    EXPECT_EQ(GetStrProp(&shape, QStringLiteral("Width")), std::nullopt);
    EXPECT_FALSE(SetStrProp(&shape, QStringLiteral("Width"), QStringLiteral("9")));
    EXPECT_EQ(shape.Width(), 7);
    EXPECT_EQ(GetOrdProp(&shape, QStringLiteral("Caption")), std::nullopt);
    EXPECT_EQ(GetOrdProp(&shape, QStringLiteral("Height")), std::nullopt);
    EXPECT_FALSE(SetOrdProp(&shape, QStringLiteral("Height"), 1));
    // Object and list reads on a property of another kind give null instead of throwing.
    EXPECT_EQ(GetObjectProp(&shape, QStringLiteral("Width")), nullptr);
    EXPECT_EQ(GetStringsProp(&shape, QStringLiteral("Buddy")), nullptr);
    // An unregistered event name reads as an empty holder and refuses the write, even with an
    // empty holder that would clear a registered one.
    EXPECT_FALSE(GetMethodProp(&shape, QStringLiteral("OnChange")).has_value());
    EXPECT_FALSE(SetMethodProp(&shape, QStringLiteral("OnChange"), std::any()));
}

TEST(TypInfo, ObjectOfTheWrongClassIsRefused) {
    TShape shape;
    TComponent plain;
    TStringList list;
    // A wrong class throws EInvalidCast and leaves the old value untouched; Lines accepts only a
    // TStringList, because the object goes on to SetLines.
    EXPECT_THROW(SetObjectProp(&shape, QStringLiteral("Buddy"), &plain), EInvalidCast);
    EXPECT_THROW(SetObjectProp(&shape, QStringLiteral("Lines"), &plain), EInvalidCast);
    EXPECT_EQ(shape.Buddy(), nullptr);
    TSquare square;  // a descendant of the property's class is fine
    // Descendants pass the class check; the list given for Lines is copied into the owned list,
    // not stored.
    EXPECT_TRUE(SetObjectProp(&shape, QStringLiteral("Buddy"), &square));
    EXPECT_TRUE(SetObjectProp(&shape, QStringLiteral("Lines"), &list));
}
