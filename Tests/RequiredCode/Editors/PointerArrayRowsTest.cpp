// The rows of object pointers and arrays: choosing, opening, deleting, pasting and converting
// held objects, and deleting, inserting and appending array slots with the focus following.
#include "EditorRootTestSupport.h"
#include "ScreenWindowTestSupport.h"

#include "ArrayProperty.h"
#include "ArrayPropertyEditors.h"
#include "ClassInfoList.h"
#include "Clipboard.h"
#include "DynamicList.h"
#include "EditorTestClasses.h"
#include "Font.h"
#include "JButton.h"
#include "JComboBox.h"
#include "JStatic.h"
#include "JTabControl.h"
#include "ObjectClipboard.h"
#include "ObjectConverter.h"
#include "ObjectEditor.h"
#include "ObjectPointerProperty.h"
#include "ObjectReferenceProperty.h"
#include "PerformanceMonitor.h"
#include "PerformanceMonitorList.h"
#include "PObjectPropertyEditor.h"
#include "PropertyRowTestClasses.h"
#include "PropertyTypes.h"
#include "ValueProperties.h"

#include <string.h>

using namespace WindowTestSupport;
using namespace rowtest;

namespace {

// The row types the tests expect for each property. Row() casts to one of these names, so a test
// also fails when the editor builds a different kind of row. An array property has two such types,
// one for its count row (index 0 in a lookup) and one for its add row (index 1).
typedef CPObjectPropertyEditor<CPObjectProperty> COwnedRow;
typedef CPObjectPropertyEditor<CPObjectReferenceProperty> CReferenceRow;
typedef CTopArrayPropertyEditor<CObjectArrayProperty> CItemsTop;
typedef CAddNewElementPropertyEditor<CObjectArrayProperty> CItemsAdd;
typedef CTopArrayPropertyEditor<CPropertyArrayProperty> CScoresTop;
typedef CAddNewElementPropertyEditor<CPropertyArrayProperty> CScoresAdd;

// Opens an editor on m_Holder, finds rows by object and property, drives them through clicks, keys
// or OnNotify, and then checks both the held data and the rows. The editor is the global
// g_pObjectEditor. Many changes replace controls or whole rows, so the tests look rows up again
// after such a change instead of keeping old pointers.
class PointerArrayRowsTest : public editortest::CEditorRootTest
{
protected:
    void SetUp() override
    {
        CEditorRootTest::SetUp();
        // Only the round class gets a description and a category. The square class is left alone,
        // so the first test can compare a class with its own texts against one that inherits its
        // category and has no description.
        CRoundRowShape::SGetClassInfo()->SetDescription("A disc of any size");
        CRoundRowShape::SGetClassInfo()->SetCategory("Curved");
    }

    // ASSERT_NE leaves this helper but not the calling test, so after a failed open the test goes
    // on and its row lookups run without an editor.
    void Open(CObject* object)
    {
        EditObject(object, object);
        ASSERT_NE(nullptr, g_pObjectEditor);
    }
    // Finds the n-th row for an object and property pair and checks its type. It uses EXPECT
    // because ASSERT macros need a function returning void. A missing or differently typed row is
    // therefore reported and returned as null, which callers mostly dereference straight away.
    template <class T>
    T* Row(const void* object, const CProperty* property, int n = 0)
    {
        T* row = dynamic_cast<T*>(FindPropertyEditor(object, property, n));
        EXPECT_NE(nullptr, row);
        return row;
    }
    const CProperty* Property(CClassInfo* record, const char* name) { return record->FindProperty(name); }
    const CProperty* HolderProperty(const char* name) { return Property(CRowHolder::SGetClassInfo(), name); }
    // Focuses a row and lets the editor tell every row, as its next update does.
    void Focus(CPropertyEditor* row)
    {
        // The order matters: the count row of an array learns its selected slot from the focus
        // during the update, so GetSelectedSlot and the enabled state of its buttons are read
        // after both calls.
        g_pObjectEditor->FocusPropertyEditor(row);
        g_pObjectEditor->Update(0.0f);
    }
    // Collects the label texts in row order. A row without a label still adds an entry, so
    // comparing the result with an expected list checks the number and order of rows as well as
    // their texts.
    std::vector<std::string> Labels()
    {
        std::vector<std::string> labels;
        const CList<CPropertyEditor*>& rows = g_pObjectEditor->GetPropertyEditors();
        for (uint32_t i = 0; i < rows.GetCount(); ++i)
            labels.push_back(rows[i]->GetLabel() ? rows[i]->GetLabel()->GetTextCString() : "(no label)");
        return labels;
    }

    // Resizes the array through its property. The static_cast is unchecked and relies on "Items"
    // being a CObjectArrayProperty. Callers do this before Open, so the rows are built for the new
    // count.
    void SetItemCount(uint32_t count)
    {
        static_cast<const CObjectArrayProperty*>(HolderProperty("Items"))->SetCount(&m_Holder, count);
    }

    CRowHolder          m_Holder;       // outlives the editor, which TearDown closes
};

// ---- pointers ---------------------------------------------------------------------------------

TEST_F(PointerArrayRowsTest, OwnedRowListsConcreteClassesAndReturnMakesADefaultObject)
{
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    // With a null pointer the row shows a class box and no object button; once an object is held,
    // the two change places.
    ASSERT_NE(nullptr, row->GetCombo());
    EXPECT_EQ(nullptr, row->GetObjectButton());
    EXPECT_TRUE(row->GetCombo()->IsReturnNotifying());
    CDynamicList* shown = row->GetDisplayNames();
    CDynamicList* names = row->GetClassNames();
    // Two concrete classes plus the "(none)" entry at index 0.
    ASSERT_EQ(3u, shown->GetCount());
    EXPECT_STREQ("(none)", shown->GetName(0));
    EXPECT_STREQ("(none)", names->GetName(0));
    // Class names and display names run in parallel, so an index found by class name also reads
    // the display name and description. It must be above 0, since 0 is "(none)" and -1 means not
    // found.
    int32_t round = names->FindIndex("CRoundRowShape", -1);
    int32_t square = names->FindIndex("CSquareRowShape", -1);
    ASSERT_GT(round, 0);
    ASSERT_GT(square, 0);
    EXPECT_STREQ("Curved/Round", shown->GetName(uint32_t(round)));       // in its category's folder
    EXPECT_STREQ("Miscellaneous/Square", shown->GetName(uint32_t(square)));   // the inherited category
    EXPECT_STREQ("RoundRowShape: A disc of any size", shown->GetDescription(uint32_t(round)).GetText());
    EXPECT_TRUE(shown->GetDescription(uint32_t(square)).IsEmpty());

    // Activating "(none)" changes nothing; a mere selection change does nothing either.
    row->GetCombo()->SelectItem(0, 1);
    EXPECT_TRUE(row->OnNotify(row->GetCombo(), 0));
    EXPECT_EQ(nullptr, m_Holder.m_pShape);
    row->GetCombo()->SelectItem(round, 1);
    // The second argument tells the events apart: 0 is an activation, 1 a selection change. The
    // round class is selected by now, yet no object may appear until the choice is activated.
    EXPECT_TRUE(row->OnNotify(row->GetCombo(), 1));
    EXPECT_EQ(nullptr, m_Holder.m_pShape);

    // Return on the closed box reports activation: a new object with its defaults.
    row->GetCombo()->HandleKeyDown(13);
    ASSERT_NE(nullptr, m_Holder.m_pShape);
    EXPECT_EQ(CRoundRowShape::SGetClassInfo(), m_Holder.m_pShape->GetClassInfo());
    EXPECT_EQ(5, static_cast<CRoundRowShape*>(m_Holder.m_pShape)->m_Radius);
    EXPECT_EQ(3, m_Holder.m_pShape->m_Size);
    // The same row object lives on and swaps its controls, so row can still be used here, while
    // the old combo pointer must be fetched again.
    EXPECT_EQ(nullptr, row->GetCombo());
    ASSERT_NE(nullptr, row->GetObjectButton());
    ASSERT_NE(nullptr, row->GetDeleteButton());
    EXPECT_STREQ("Delete", row->GetDeleteButton()->GetTextCString());
    EXPECT_EQ(0, row->GetObjectButton()->GetTextAlignment());
    EXPECT_EQ(nullptr, row->GetConvertPopUp());      // no converter registered
}

// Compares addresses and does not look into the object, so it can be asked about an object that
// has already been deleted. An empty list gives false.
bool IsRemembered(CObject* object)
{
    for (uint32_t i = 0; i < GetRecentObjects().GetCount(); ++i)
        if (GetRecentObjects()[i].m_pObject == object)
            return true;
    return false;
}

// Every path that releases an owned object has the editor forget it first, so that Back never
// reaches a deleted object.
TEST_F(PointerArrayRowsTest, DeleteAndClassChangeForgetTheReleasedObjectFirst)
{
    // Allocated with new because the holder's pointer owns the shape and the row deletes it.
    m_Holder.m_pShape = new (__FILE__, __LINE__) CRoundRowShape;
    CRowShape* first = m_Holder.m_pShape;
    Open(&m_Holder);
    GetRecentObjects().Add(CRecentObject{ first, &m_Holder, 0, 0 });   // opened from the row before
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    row->GetDeleteButton()->Click();
    EXPECT_EQ(nullptr, m_Holder.m_pShape);
    // From here on first is a stale address, good for comparison but not for reading.
    EXPECT_FALSE(IsRemembered(first));
    ASSERT_NE(nullptr, row->GetCombo());
    EXPECT_EQ(-1, row->GetCombo()->GetSelectedItem());      // nothing selected after a change

    // An inline row keeps its class box: choosing another class releases the old object.
    CRowInlineHolder holder;
    holder.m_pShape = new (__FILE__, __LINE__) CSquareRowShape;
    CRowShape* second = holder.m_pShape;
    Open(&holder);
    // An inline row shows the held object's own properties below its class box, each label
    // prefixed with the name of the pointer property. A square gives Type, Name and Size; the
    // round class chosen below adds Radius.
    std::vector<std::string> labels = Labels();
    EXPECT_EQ((std::vector<std::string>{ "Inline Shape Type:", "Inline Shape Name:", "Inline Shape Size:" }), labels);
    GetRecentObjects().Add(CRecentObject{ second, &holder, 0, 0 });
    const CProperty* shape = CRowInlineHolder::SGetClassInfo()->FindProperty("Inline Shape");
    COwnedRow* inlineRow = Row<COwnedRow>(&holder, shape);
    ASSERT_NE(nullptr, inlineRow->GetCombo());
    EXPECT_EQ(nullptr, inlineRow->GetDeleteButton());
    EXPECT_STREQ("Square", inlineRow->GetDisplayNames()->GetName(uint32_t(inlineRow->GetSelectedClass())));
    // The same class again changes nothing.
    inlineRow->GetCombo()->SelectItem(inlineRow->GetSelectedClass(), 1);
    inlineRow->OnNotify(inlineRow->GetCombo(), 0);
    EXPECT_EQ(second, holder.m_pShape);
    inlineRow->GetCombo()->SelectItem(inlineRow->GetClassNames()->FindIndex("CRoundRowShape", -1), 1);
    inlineRow->OnNotify(inlineRow->GetCombo(), 0);          // rebuilds the whole editor
    ASSERT_NE(nullptr, holder.m_pShape);
    EXPECT_EQ(CRoundRowShape::SGetClassInfo(), holder.m_pShape->GetClassInfo());
    EXPECT_FALSE(IsRemembered(second));
    // inlineRow belongs to the rows from before the rebuild, so the new state is read through the
    // holder and the global editor.
    labels = Labels();
    EXPECT_EQ((std::vector<std::string>{ "Inline Shape Type:", "Inline Shape Name:", "Inline Shape Size:",
                                          "Inline Shape Radius:" }), labels);
    // holder is a local and dies before TearDown closes the editor, so the editor has to let go of
    // it here.
    EditObject(nullptr, nullptr);
}

TEST_F(PointerArrayRowsTest, ClipboardGoesThroughTheObjectClipboard)
{
    m_Holder.m_pShape = new (__FILE__, __LINE__) CRoundRowShape;
    // 9 differs from the default radius of 5, so finding 9 after the paste shows that the values
    // travelled and not just the class.
    static_cast<CRoundRowShape*>(m_Holder.m_pShape)->m_Radius = 9;
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    EXPECT_TRUE(row->Copy(false));
    EXPECT_EQ(CRoundRowShape::SGetClassInfo(), GetObjectClipboard().GetObjectClass());

    // Test-only answers as the operation would, changing nothing.
    CRowShape* held = m_Holder.m_pShape;
    // A marker text: had one of the test-only calls below written to the clipboard, the marker
    // would be gone.
    GetClipboard().PutText(CJString("unchanged"));
    EXPECT_TRUE(row->Cut(true));
    EXPECT_TRUE(row->Clear(true));
    EXPECT_TRUE(row->Copy(true));
    EXPECT_EQ(held, m_Holder.m_pShape);
    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ("unchanged", text.GetText());
    EXPECT_TRUE(row->Copy(false));

    // Cut copies and clears; Paste puts a new copy back.
    EXPECT_TRUE(row->Cut(false));
    EXPECT_EQ(nullptr, m_Holder.m_pShape);
    // With nothing held there is nothing to copy or clear, so both answer false, while a paste is
    // still possible.
    EXPECT_FALSE(row->Copy(true));
    EXPECT_FALSE(row->Clear(true));
    EXPECT_TRUE(row->Paste(true));
    EXPECT_EQ(nullptr, m_Holder.m_pShape);
    EXPECT_TRUE(row->Paste(false));
    ASSERT_NE(nullptr, m_Holder.m_pShape);
    EXPECT_EQ(9, static_cast<CRoundRowShape*>(m_Holder.m_pShape)->m_Radius);

    // An object of another class is refused.
    editortest::CClipOther other;
    // The copied object is not a CRowShape, so both the test-only and the real paste must refuse,
    // and the shape already held must stay the same object, not an equal copy.
    GetObjectClipboard().Copy(&other);
    CRowShape* kept = m_Holder.m_pShape;
    EXPECT_FALSE(row->Paste(true));
    EXPECT_FALSE(row->Paste(false));
    EXPECT_EQ(kept, m_Holder.m_pShape);
}

// A paste whose text yields no object used to null the pointer and delete the owned object.
TEST_F(PointerArrayRowsTest, APasteThatYieldsNoObjectKeepsTheObject)
{
    m_Holder.m_pShape = new (__FILE__, __LINE__) CSquareRowShape;
    CRowShape* kept = m_Holder.m_pShape;
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    // The first text names a real class but breaks off at the value of Radius, so it fails partway
    // through reading. The second does not begin like an object at all.
    const char* damaged[] = { "CRoundRowShape\r\n{\r\n\tRadius=\r\n", "not an object at all", "" };
    for (const char* text : damaged) {
        SCOPED_TRACE(text);
        // The damaged text goes in under the object format and as plain text, so the paste finds
        // no intact object left over in either place. The length leaves out the terminating zero.
        ClipboardPutData(GetObjectClipboardFormat(), text, uint32_t(strlen(text)));
        GetClipboard().PutText(CJString(text));
        EXPECT_FALSE(row->Paste(false));
        EXPECT_EQ(kept, m_Holder.m_pShape);
        // The row must still show the object button; a switch to the class box would mean it had
        // treated the pointer as cleared.
        ASSERT_NE(nullptr, row->GetObjectButton());
    }
}

TEST_F(PointerArrayRowsTest, ReferenceRowNeverClearsAndItsListCanWiden)
{
    Open(&m_Holder);
    CReferenceRow* row = Row<CReferenceRow>(&m_Holder, HolderProperty("Link"));
    ASSERT_NE(nullptr, row->GetCombo());
    EXPECT_FALSE(row->GetCombo()->IsEnabled());
    EXPECT_EQ(nullptr, row->GetDeleteButton());
    // Two entries where the owned row has three, because a reference row offers no "(none)".
    ASSERT_EQ(2u, row->GetDisplayNames()->GetCount());
    EXPECT_EQ(-1, row->GetDisplayNames()->FindIndex("(none)", -1));
    ASSERT_NE(nullptr, row->GetMoreLessButton());
    EXPECT_STREQ("more", row->GetMoreLessButton()->GetTextCString());
    row->GetMoreLessButton()->Click();
    // The click replaces the button, so it is fetched again before its text is read.
    ASSERT_NE(nullptr, row->GetMoreLessButton());
    EXPECT_STREQ("less", row->GetMoreLessButton()->GetTextCString());
    EXPECT_TRUE(row->IsShowingAllClasses());
    // Widening flips the state and the button text, but in this setup the list still has two names
    // and the box stays disabled.
    EXPECT_EQ(2u, row->GetDisplayNames()->GetCount());
    EXPECT_FALSE(row->GetCombo()->IsEnabled());

    // Set from outside: the object button, no Delete; the object stays when the row goes.
    CSquareRowShape target;
    m_Holder.m_pLink = &target;
    // The pointer was written directly into the holder, so the row has to be told to read it again
    // before its controls match.
    row->UpdateFromValue();
    ASSERT_NE(nullptr, row->GetObjectButton());
    EXPECT_EQ(nullptr, row->GetDeleteButton());
    // Clear works without a Delete button and just nulls the pointer. This also drops the link
    // before target goes out of scope.
    EXPECT_TRUE(row->Clear(false));
    EXPECT_EQ(nullptr, m_Holder.m_pLink);
}

TEST_F(PointerArrayRowsTest, CommentsSitAboveTheButtonAndLongDescriptionsAreCapped)
{
    m_Holder.m_pShape = new (__FILE__, __LINE__) CRoundRowShape;
    CJStringProperty* comment = GetCommentProperty();
    Open(&m_Holder);
    COwnedRow* plain = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    EXPECT_FALSE(plain->HasComment());
    EXPECT_EQ(nullptr, plain->GetCommentLabel());
    // Positions without a comment, kept as the baseline for the shift measured after the second
    // Open.
    int plainTop = plain->GetLabel()->GetRect().top;
    int linkTop = Row<CReferenceRow>(&m_Holder, HolderProperty("Link"))->GetLabel()->GetRect().top;

    comment->SetValue(comment->GetOrAddDynamicValue(m_Holder.m_pShape), CJString("Kept for the reef"));
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    EXPECT_TRUE(row->HasComment());
    ASSERT_NE(nullptr, row->GetCommentLabel());
    EXPECT_STREQ("Kept for the reef", row->GetCommentLabel()->GetTextCString());
    // A comment pushes its row's label down by one point size, and the row below moves by the same
    // amount. With a point size of 12, a label at 40 would move to 52.
    int gap = g_pObjectEditor->GetFont()->GetPointSize();
    EXPECT_EQ(plainTop + gap, row->GetLabel()->GetRect().top);
    EXPECT_EQ(linkTop + gap, Row<CReferenceRow>(&m_Holder, HolderProperty("Link"))->GetLabel()->GetRect().top);
    EXPECT_EQ(row->GetObjectButton()->GetRect().top, row->GetCommentLabel()->GetRect().bottom);
    EXPECT_EQ(row->GetObjectButton()->GetRect().left, row->GetCommentLabel()->GetRect().left);
    // The Delete button still follows the object button.
    EXPECT_GE(row->GetDeleteButton()->GetRect().left, row->GetObjectButton()->GetRect().right);

    // A description wider than the example text gives a button exactly as wide as it.
    m_Holder.m_pShape->m_Name = "A shape whose name alone is longer than any button may be";
    comment->SetValue(comment->GetOrAddDynamicValue(m_Holder.m_pShape), CJString("A much longer comment than the example text"));
    Open(&m_Holder);
    row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    CFont* font = row->GetObjectButton()->GetFont();
    // The widest an object button may be: the width of this sample text in the button's own font.
    // A different wording here would measure a different limit.
    int cap = font->GetTextWidth(CJString("Max Button Width Example Text. Testing, testing, 123"));
    // A free button with the same text shows the natural width. It must exceed the cap, or the
    // equality below would also hold for a button that was never capped.
    CJButton probe(nullptr, CJString(row->GetObjectButton()->GetTextCString()));
    ASSERT_GT(probe.GetWidth(), cap);
    EXPECT_EQ(cap, row->GetObjectButton()->GetWidth());
    // The comment label has a smaller limit, measured with the shorter sample text.
    EXPECT_LE(row->GetCommentLabel()->GetWidth(), font->GetTextWidth(CJString("Max Button Width Example Text")));
}

TEST_F(PointerArrayRowsTest, ObjectButtonOpensTheHeldObject)
{
    m_Holder.m_pShape = new (__FILE__, __LINE__) CSquareRowShape;
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    // The click points the editor at the shape instead of the holder, so row is not used after
    // this.
    row->GetObjectButton()->Click();
    ASSERT_NE(nullptr, g_pObjectEditor);
    EXPECT_EQ(static_cast<CObject*>(m_Holder.m_pShape), g_pObjectEditor->GetObject());
}

// Converts any shape into a square, or into an unrelated object.
class CSquaringConverter : public CTranslator
{
public:
    // Constructing a converter is enough to make it available: the test below creates two and
    // hands them to nothing.
    explicit CSquaringConverter(bool stranger) : m_Stranger(stranger) {}
    // Returns the menu text and sets produced to the resulting class, or returns null for objects
    // that are not shapes and leaves produced untouched. The row uses the produced class to decide
    // whether the conversion suits its pointer.
    const char* GetConversion(CObject* object, CClassInfo** produced) override
    {
        if (!object->GetClassInfo()->IsKindOf(CRowShape::SGetClassInfo()))
            return nullptr;
        *produced = m_Stranger ? CRowStranger::SGetClassInfo() : CSquareRowShape::SGetClassInfo();
        return m_Stranger ? "Stranger" : "Square it";
    }
    // Takes over the object: it is deleted here and a new one returned, so the caller must replace
    // its pointer and not delete the old object again. The address is recorded first, for
    // comparison only.
    CObject* Convert(CObject* object) override
    {
        m_Converted = object;
        delete object;
        return new (__FILE__, __LINE__) CSquareRowShape;
    }
    bool        m_Stranger;
    // Stays null until Convert runs, which lets the test tell which converter was chosen.
    CObject*    m_Converted = nullptr;
};

TEST_F(PointerArrayRowsTest, ConvertMenuOffersConversionsIntoTheRequiredClass)
{
    // Both converters accept the round shape, but this one announces a class that the Shape
    // pointer cannot hold, so its conversion must not be the one run from the menu. They exist
    // before Open because the row builds its menu then.
    CSquaringConverter stranger(true);
    CSquaringConverter squaring(false);
    m_Holder.m_pShape = new (__FILE__, __LINE__) CRoundRowShape;
    CRowShape* old = m_Holder.m_pShape;
    Open(&m_Holder);
    COwnedRow* row = Row<COwnedRow>(&m_Holder, HolderProperty("Shape"));
    ASSERT_NE(nullptr, row->GetConvertPopUp());
    CVirtualTree* items = row->GetConvertPopUp()->GetItems();
    ASSERT_NE(nullptr, items);
    // Item 0 is the menu's caption, so activating it is not handled; conversions start at item 1.
    row->GetConvertPopUp()->SelectItem(0, 1);
    EXPECT_FALSE(row->OnNotify(row->GetConvertPopUp(), 0));       // the title
    row->GetConvertPopUp()->SelectItem(1, 1);
    EXPECT_TRUE(row->OnNotify(row->GetConvertPopUp(), 0));
    // old was deleted inside Convert, so just its address is compared.
    EXPECT_EQ(static_cast<CObject*>(old), squaring.m_Converted);
    EXPECT_EQ(nullptr, stranger.m_Converted);
    ASSERT_NE(nullptr, m_Holder.m_pShape);
    EXPECT_EQ(CSquareRowShape::SGetClassInfo(), m_Holder.m_pShape->GetClassInfo());
}

// ---- arrays -----------------------------------------------------------------------------------

TEST_F(PointerArrayRowsTest, ArrayRowsAreACountRowSlotRowsAndAnAddRow)
{
    SetItemCount(2);
    Open(&m_Holder);
    std::vector<std::string> labels = Labels();
    // Two items with two properties each give four slot rows, numbered from 1, between the count
    // row and the add row, whose label is a single space. The empty Scores array keeps its count
    // and add rows.
    std::vector<std::string> expected = { "Shape:", "Link:", "Items Count:", "Weight 1:", "Depth 1:", "Weight 2:",
        "Depth 2:", " ", "Scores Count:", " ", "Named North:", "Named South:" };
    EXPECT_EQ(expected, labels);

    CItemsTop* top = Row<CItemsTop>(&m_Holder, HolderProperty("Items"));
    EXPECT_STREQ("2", top->GetCountLabel()->GetTextCString());
    EXPECT_EQ(top->GetCountLabel()->GetFont()->GetTextWidth(CJString("2")), top->GetCountLabel()->GetWidth());
    EXPECT_STREQ("Delete Slot", top->GetDeleteButton()->GetTextCString());
    // No slot has the focus yet, so there is nothing to delete or to insert before.
    EXPECT_FALSE(top->GetDeleteButton()->IsEnabled());
    EXPECT_FALSE(top->GetInsertButton()->IsEnabled());
    EXPECT_EQ(17, top->GetDeleteButton()->GetShortcutKey());      // the Delete key
    EXPECT_EQ(16, top->GetInsertButton()->GetShortcutKey());      // the Insert key
    CItemsAdd* add = Row<CItemsAdd>(&m_Holder, HolderProperty("Items"), 1);
    // The button text carries the element's name in lower case, here the class name CRowItem.
    EXPECT_STREQ("<new crowitem slot>", add->GetAddButton()->GetTextCString());
    EXPECT_STREQ("<new score slot>", Row<CScoresAdd>(&m_Holder, HolderProperty("Scores"), 1)->GetAddButton()->GetTextCString());
}

TEST_F(PointerArrayRowsTest, DeletingTheFocusedSlotKeepsTheFocusOnTheSameRowOfItsSuccessor)
{
    SetItemCount(3);
    // Weights 10, 20 and 30 mark the slots, so the remaining values show which one was removed.
    for (uint32_t i = 0; i < 3; ++i)
        m_Holder.m_Items[i].m_Weight = int32_t(10 * (i + 1));
    const CProperty* depth = Property(CRowItem::SGetClassInfo(), "Depth");
    Open(&m_Holder);
    Focus(FindPropertyEditor(&m_Holder.m_Items[1], depth, 0));
    CItemsTop* top = Row<CItemsTop>(&m_Holder, HolderProperty("Items"));
    EXPECT_EQ(1, top->GetSelectedSlot());
    EXPECT_EQ(depth, top->GetFocusProperty());
    EXPECT_TRUE(top->GetDeleteButton()->IsEnabled());
    EXPECT_TRUE(top->GetInsertButton()->IsEnabled());

    // Removes slot 1 (weight 20). The item with weight 30 moves down to index 1, and the focus
    // goes to the Depth row at that same index.
    top->GetDeleteButton()->Click();
    ASSERT_EQ(2u, m_Holder.m_Items.GetCount());
    EXPECT_EQ(10, m_Holder.m_Items[0].m_Weight);
    EXPECT_EQ(30, m_Holder.m_Items[1].m_Weight);
    EXPECT_EQ(FindPropertyEditor(&m_Holder.m_Items[1], depth, 0), g_pObjectEditor->GetFocusedPropertyEditor());
    // The focus has moved, but the count row takes up the selection in the update, and the next
    // Delete acts on that selection. The count row itself is looked up again.
    g_pObjectEditor->Update(0.0f);
    top = Row<CItemsTop>(&m_Holder, HolderProperty("Items"));
    EXPECT_EQ(1, top->GetSelectedSlot());

    // Deleting the last slot moves the selection to the new last one; the last remaining slot
    // hands the focus to the add row.
    top->GetDeleteButton()->Click();
    ASSERT_EQ(1u, m_Holder.m_Items.GetCount());
    EXPECT_EQ(FindPropertyEditor(&m_Holder.m_Items[0], depth, 0), g_pObjectEditor->GetFocusedPropertyEditor());
    g_pObjectEditor->Update(0.0f);
    Row<CItemsTop>(&m_Holder, HolderProperty("Items"))->GetDeleteButton()->Click();
    EXPECT_EQ(0u, m_Holder.m_Items.GetCount());
    // Index 1 for the array's own property is the add row, the one place left to focus when no
    // slots remain.
    EXPECT_EQ(FindPropertyEditor(&m_Holder, HolderProperty("Items"), 1), g_pObjectEditor->GetFocusedPropertyEditor());
    g_pObjectEditor->Update(0.0f);
    EXPECT_FALSE(Row<CItemsTop>(&m_Holder, HolderProperty("Items"))->GetDeleteButton()->IsEnabled());
}

TEST_F(PointerArrayRowsTest, InsertAndAppendPutDefaultSlotsAndFocusThem)
{
    const CProperty* weight = Property(CRowItem::SGetClassInfo(), "Weight");
    Open(&m_Holder);
    // Appending to an empty array focuses the new slot 0 (the initial focus property, Weight).
    Row<CItemsAdd>(&m_Holder, HolderProperty("Items"), 1)->GetAddButton()->Click();
    ASSERT_EQ(1u, m_Holder.m_Items.GetCount());
    EXPECT_EQ(1, m_Holder.m_Items[0].m_Weight);
    EXPECT_EQ(FindPropertyEditor(&m_Holder.m_Items[0], weight, 0), g_pObjectEditor->GetFocusedPropertyEditor());
    // 77 sets this slot apart from a new one, whose weight defaults to 1, so the insert below can
    // be seen to push it to index 1.
    m_Holder.m_Items[0].m_Weight = 77;
    g_pObjectEditor->Update(0.0f);
    CItemsTop* top = Row<CItemsTop>(&m_Holder, HolderProperty("Items"));
    EXPECT_EQ(0, top->GetSelectedSlot());
    // Inserts before the selected slot 0, so the new slot takes index 0 and the focus.
    top->GetInsertButton()->Click();
    ASSERT_EQ(2u, m_Holder.m_Items.GetCount());
    EXPECT_EQ(1, m_Holder.m_Items[0].m_Weight);
    EXPECT_EQ(77, m_Holder.m_Items[1].m_Weight);
    EXPECT_EQ(FindPropertyEditor(&m_Holder.m_Items[0], weight, 0), g_pObjectEditor->GetFocusedPropertyEditor());

    // The value array: append, insert before slot 1, delete slot 0.
    const CProperty* scores = HolderProperty("Scores");
    // Rows of a value array are found by the address of the element and the property shared by all
    // its slots, not by a property of an element class.
    const CProperty* score = static_cast<const CPropertyArrayProperty*>(scores)->GetElementProperty();
    Row<CScoresAdd>(&m_Holder, scores, 1)->GetAddButton()->Click();
    Row<CScoresAdd>(&m_Holder, scores, 1)->GetAddButton()->Click();
    ASSERT_EQ(2u, m_Holder.m_Scores.GetCount());
    EXPECT_EQ(FindPropertyEditor(&m_Holder.m_Scores[1], score, 0), g_pObjectEditor->GetFocusedPropertyEditor());
    m_Holder.m_Scores[0] = 5;
    m_Holder.m_Scores[1] = 6;
    // Slot 1 has the focus from the second append; the update makes it the selection that Insert
    // works on, giving 5, 0, 6.
    g_pObjectEditor->Update(0.0f);
    Row<CScoresTop>(&m_Holder, scores)->GetInsertButton()->Click();
    ASSERT_EQ(3u, m_Holder.m_Scores.GetCount());
    EXPECT_EQ((std::vector<int32_t>{ 5, 0, 6 }),
              (std::vector<int32_t>{ m_Holder.m_Scores[0], m_Holder.m_Scores[1], m_Holder.m_Scores[2] }));
    // Selecting slot 0 and deleting it leaves 0, 6, so the inserted default slot moves to the
    // front.
    Focus(FindPropertyEditor(&m_Holder.m_Scores[0], score, 0));
    Row<CScoresTop>(&m_Holder, scores)->GetDeleteButton()->Click();
    EXPECT_EQ((std::vector<int32_t>{ 0, 6 }), (std::vector<int32_t>{ m_Holder.m_Scores[0], m_Holder.m_Scores[1] }));
    EXPECT_STREQ("2", Row<CScoresTop>(&m_Holder, scores)->GetCountLabel()->GetTextCString());
}

TEST_F(PointerArrayRowsTest, FocusOutsideTheArrayDeselectsAndButtonsWithoutSelectionDoNothing)
{
    SetItemCount(1);
    Open(&m_Holder);
    CItemsTop* top = Row<CItemsTop>(&m_Holder, HolderProperty("Items"));
    // The disabled button would not deliver a click, so the notification is sent directly. The row
    // must itself check for a selection and refuse.
    EXPECT_FALSE(top->OnNotify(top->GetDeleteButton(), 0));
    EXPECT_EQ(1u, m_Holder.m_Items.GetCount());
    Focus(FindPropertyEditor(&m_Holder.m_Items[0], Property(CRowItem::SGetClassInfo(), "Weight"), 0));
    EXPECT_EQ(0, top->GetSelectedSlot());
    // The add row belongs to the same array property but is no slot, so it must clear the
    // selection just as a row outside the array would.
    Focus(FindPropertyEditor(&m_Holder, HolderProperty("Items"), 1));   // the add row
    EXPECT_EQ(-1, top->GetSelectedSlot());
    EXPECT_FALSE(top->GetDeleteButton()->IsEnabled());
}

// Validation used to read the spare capacity beyond the count, which holds no values.
class CPickyIntProperty : public CIntProperty
{
public:
    using CIntProperty::CIntProperty;
    // Must build this class: a copy made as a plain CIntProperty would lose the counting and the
    // check for negatives.
    CProperty*  Clone() const override                  { return new (__FILE__, __LINE__) CPickyIntProperty(*this); }
    bool        NeedsValidate() const override          { return true; }
    // Counts each call and rejects negative values, so the test can see both how many slots were
    // looked at and whether a bad one was found.
    bool        Validate(void* object) const override   { ++s_Calls; return Value<int32_t>(object) >= 0; }
    // Static because Validate is const and because copies of the property then share one count.
    static int  s_Calls;
};
int CPickyIntProperty::s_Calls = 0;

struct CPickyHolder
{
    CArrayPOD<int32_t> m_Values;
};

// Needs no editor, so it works on a hand-built array property whose element property is the
// counting one above.
TEST(PropertyArrayValidate, LooksOnlyAtTheSlotsBelowTheCount)
{
    CPropertyArrayProperty array("Values", 8, 4, 12, 4, 0, 8, 0, uint32_t(sizeof(CArrayPOD<int32_t>)), "m_Values",
                                 true, new (__FILE__, __LINE__) CPickyIntProperty("Value", nullptr, 0, 4, PROPERTY_SHOWN,
                                                                                  0, nullptr, 0, 0),
                                 PROPERTY_SHOWN, nullptr);
    CPickyHolder holder;
    // Room for 8 values but just 2 added, so slots 2 to 7 are storage without values.
    holder.m_Values.SetCapacity(8);
    holder.m_Values.Add(1);
    holder.m_Values.Add(2);
    // Written through m_Data because these slots lie beyond the count. Each -1 would fail the
    // check if validation reached it.
    for (uint32_t i = 2; i < 8; ++i)
        holder.m_Values.m_Data[i] = -1;      // spare storage: not values
    CPickyIntProperty::s_Calls = 0;
    EXPECT_TRUE(array.Validate(&holder));
    // One call per slot below the count; a loop over the capacity would have met a -1 and returned
    // false.
    EXPECT_EQ(2, CPickyIntProperty::s_Calls);
    // A negative value below the count must still be caught, which shows that validation does look
    // at the live slots.
    holder.m_Values[1] = -3;
    EXPECT_FALSE(array.Validate(&holder));
}

TEST(PropertyArrayMonitors, AreRegisteredWithTheirGroups)
{
    CPerformanceMonitorList& monitors = GetPerformanceMonitorList();
    struct { const char* name; int group; } cases[] = {
        { "ArrayProperty_SetCount", 1 }, { "ArrayProperty_SetCount_Realloc", 0 } };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        int32_t index = monitors.FindIndex(c.name, -1);
        // -1 means the monitor is not registered. The assertion stops the test before that is cast
        // to unsigned and used as a huge index.
        ASSERT_GE(index, 0);
        EXPECT_EQ(c.group, monitors.GetMonitor(uint32_t(index))->GetGroup());
        EXPECT_EQ(1000.0f, monitors.GetMonitor(uint32_t(index))->GetTargetTime());
    }
}

} // namespace
