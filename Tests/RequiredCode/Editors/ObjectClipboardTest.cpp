/*
 * Checks that an object copied to the clipboard comes back as a new, equal object, and that
 * content which is no readable object is refused. Copy replaces what the clipboard holds;
 * CanPaste, GetObjectClass and Paste then answer from its present content, so each test that reads
 * it fills it first. Paste hands over an object that the test deletes, or null. A wrapped string
 * takes another path and goes out as ordinary text.
 */
#include "ObjectClipboard.h"

#include "ClassInfoList.h"
#include "Clipboard.h"
#include "EditorTestClasses.h"
#include "JString.h"
#include "VirtualArray.h"

#include <gtest/gtest.h>

#include <string.h>
#include <string>

using namespace editortest;

namespace {

// Puts text under the object format without going through Copy, so a test can offer text that Copy
// would not write. The length leaves out the terminating zero.
void PutObjectText(const char* text)
{
    ClipboardPutData(GetObjectClipboardFormat(), text, (uint32_t)strlen(text));
}

TEST(ObjectClipboard, CopyThenPasteGivesEqualSeparateObjects)
{
    CClipDerived original;
    original.m_Number = 42;
    original.m_Text = "two words";
    original.m_Extra = -3;
    GetObjectClipboard().Copy(&original);

    CObject* first = GetObjectClipboard().Paste();
    // A second paste works because the first does not use up the clipboard.
    CObject* second = GetObjectClipboard().Paste();
    ASSERT_NE(first, nullptr);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(first, second);
    // The casts below are valid only for this exact class, so a mismatch has to stop the test
    // here.
    ASSERT_EQ(first->GetClassInfo(), CClipDerived::SGetClassInfo());
    auto* pasted = static_cast<CClipDerived*>(first);
    EXPECT_EQ(pasted->m_Number, 42);
    EXPECT_STREQ(pasted->m_Text.GetText(), "two words");
    EXPECT_EQ(pasted->m_Extra, -3);
    pasted->m_Number = 1;                       // separate from the original and from the other paste
    EXPECT_EQ(original.m_Number, 42);
    EXPECT_EQ(static_cast<CClipDerived*>(second)->m_Number, 42);
    delete first;
    delete second;
}

TEST(ObjectClipboard, CanPasteFollowsTheClassTree)
{
    CClipBase original;
    GetObjectClipboard().Copy(&original);
    // A slot accepts an object of its own class or of a class derived from it. A CClipBase
    // therefore fits a CObject slot but not a CClipDerived one.
    struct { const CClassInfo* slot; bool expected; } cases[] = {
        { CClipBase::SGetClassInfo(), true },       // its own class
        { CObject::SGetClassInfo(), true },         // a base
        { nullptr, true },                          // any object
        { CClipDerived::SGetClassInfo(), false },   // a class derived from it
        { CClipOther::SGetClassInfo(), false },     // unrelated
    };
    for (const auto& c : cases)
        EXPECT_EQ(GetObjectClipboard().CanPaste(c.slot), c.expected)
            << (c.slot ? c.slot->GetClassName() : "null");
    EXPECT_EQ(GetObjectClipboard().GetObjectClass(), CClipBase::SGetClassInfo());
}

TEST(ObjectClipboard, AWrappedTextGoesOutAsPlainText)
{
    CClipBase object;
    // Puts a real object on the clipboard first; without it, the null results below would not show
    // that copying the text removed the object.
    GetObjectClipboard().Copy(&object);
    CStringWrappedInAnObject* wrapped = static_cast<CStringWrappedInAnObject*>(
        GetClassInfoList().CreateObject("CStringWrappedInAnObject", __FILE__, __LINE__));
    ASSERT_NE(wrapped, nullptr);
    wrapped->m_String = "hello there";
    GetObjectClipboard().Copy(wrapped);

    CJString text;
    ASSERT_TRUE(GetClipboard().GetText(text));
    EXPECT_STREQ(text.GetText(), "hello there");
    EXPECT_FALSE(GetObjectClipboard().CanPaste(nullptr));     // the object text was replaced
    EXPECT_EQ(GetObjectClipboard().Paste(), nullptr);
    EXPECT_EQ(GetObjectClipboard().GetObjectClass(), nullptr);

    CJString description;
    wrapped->GetDescription(description, nullptr);
    EXPECT_STREQ(description.GetText(), "hello there");
    delete wrapped;
}

TEST(ObjectClipboard, TheWrapperClassIsRegistered)
{
    CClassInfo* record = GetClassInfoList().Find("CStringWrappedInAnObject");
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(record->GetParent(), CObject::SGetClassInfo());
    // The wrapper adds one property to those of CObject. Inherited ones come first, so its own is
    // at the last index.
    ASSERT_EQ(record->GetCount(), CObject::SGetClassInfo()->GetCount() + 1);
    EXPECT_STREQ(record->GetProperty(record->GetCount() - 1)->GetName(), "String");
}

TEST(ObjectClipboard, TextFromElsewhereIsNoObject)
{
    GetClipboard().PutText(CJString("copied in another program"));
    EXPECT_EQ(GetObjectClipboard().Paste(), nullptr);
    EXPECT_FALSE(GetObjectClipboard().CanPaste(nullptr));
    EXPECT_FALSE(GetObjectClipboard().CanPaste(CObject::SGetClassInfo()));
}

// Clipboard text may come from another build or be edited by hand; it must never end the program.
TEST(ObjectClipboard, TextThatDoesNotReadBackIsRefusedWithOneMessage)
{
    const char* texts[] = {
        "CNoSuchClassAnywhere\r\n{\r\n}\r\n",
        "CClipBase\r\n{\r\n\tNumber=5\r\n",                       // never closed
    };
    for (const char* text : texts) {
        // A known value in this shared string shows whether Paste puts it back after a failed
        // read.
        GetReferencingSource() = "Before.txt";
        PutObjectText(text);
        testing::internal::CaptureStdout();
        CObject* pasted = GetObjectClipboard().Paste();
        std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(pasted, nullptr) << text;
        EXPECT_NE(out.find("Your Clipboard!!!!!!"), std::string::npos) << out;
        // Searching from the front and from the back gives the same position only when the words
        // occur no more than once.
        EXPECT_EQ(out.find("SYSTEM MESSAGE"), out.rfind("SYSTEM MESSAGE")) << "one message: " << out;
        EXPECT_STREQ(GetReferencingSource().GetText(), "Before.txt");
        testing::internal::CaptureStdout();
        EXPECT_FALSE(GetObjectClipboard().CanPaste(nullptr));
        EXPECT_EQ(GetObjectClipboard().GetObjectClass(), nullptr);
        testing::internal::GetCapturedStdout();
    }
}

TEST(ObjectClipboard, AMultiLineTextHoldingABraceLineDoesNotEndTheProgram)
{
    CClipBase original;
    // The value imitates the clipboard's own layout: a closing brace, then an unknown class name
    // and an opening brace, each on its own line.
    original.m_Text = "first\n}\nCNoSuchClassAnywhere\n{";
    GetObjectClipboard().Copy(&original);
    testing::internal::CaptureStdout();
    CObject* pasted = GetObjectClipboard().Paste();
    testing::internal::GetCapturedStdout();
    // Whatever the reader makes of it, the program goes on and the result is an object or null.
    if (pasted) {
        EXPECT_TRUE(pasted->IsKindOf(CClipBase::SGetClassInfo()));
    }
    delete pasted;
}

} // namespace
