// The reference patcher: identifiers, the text and binary reference lists, queued and resolved
// reference fields, and passes that ignore references.
#include "ObjectFilesTestSupport.h"

#include "ClassInfoList.h"
#include "ObjectFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace objfiles;

namespace {

// The hook is a free function that receives only the text, so the reports go to a global list,
// which SetUp empties for every test of the fixture.
std::vector<std::string> g_Reports;

void RecordReport(const CJString& text)
{
    g_Reports.push_back(text.GetText());
}

// Catches the programming errors reported during a test, so that a test can check their text or
// that there were none.
class ReferencePatcherTest : public testing::Test
{
protected:
    void SetUp() override
    {
        g_Reports.clear();
        SetProgrammingErrorHook(RecordReport);
    }
    // The hook is set outside the fixture object and would outlast it; removing it keeps later
    // tests from writing into this list.
    void TearDown() override { SetProgrammingErrorHook(nullptr); }
};

// The caller owns the node and has to delete it. The value is set after the reset, which would
// otherwise overwrite it.
CFileTestNode* NewNode(int32_t value)
{
    CFileTestNode* node = static_cast<CFileTestNode*>(CFileTestNode::SCreate(__FILE__, __LINE__));
    node->ResetToDefaults();
    node->m_Value = value;
    return node;
}

// Serves in both directions: as the line expected from the writer, and as input for the reader,
// which has to take it as an identifier of 0.
const std::string kErrorLine = "\tError=/\\is referenced but not saved in this file/\\\r\n";

} // namespace

// ---- Identifiers ----------------------------------------------------------------------------

TEST(ObjectIdentifierTest, IdentifiersAreNonZeroUniqueAndStable)
{
    Cls a, b;
    uint32_t idA = GetObjectIdentifier(&a);
    uint32_t idB = GetObjectIdentifier(&b);
    EXPECT_NE(0u, idA);
    EXPECT_NE(0u, idB);
    EXPECT_NE(idA, idB);
    EXPECT_EQ(idA, GetObjectIdentifier(&a));
    // Zero stands for no object, which is why no real object may be given it.
    EXPECT_EQ(0u, GetObjectIdentifier(nullptr));

    uint32_t before = GetObjectIdentifierCount();
    ForgetObjectIdentifier(&a);
    // The second call finds nothing to forget, so the count drops by one and not by two.
    ForgetObjectIdentifier(&a);
    EXPECT_EQ(before - 1, GetObjectIdentifierCount());
    // An object that was forgotten gets a new number when asked again, not its former one, and the
    // entry of the other object is not disturbed.
    EXPECT_NE(idA, GetObjectIdentifier(&a));
    EXPECT_EQ(idB, GetObjectIdentifier(&b));
    ForgetObjectIdentifier(&a);
    ForgetObjectIdentifier(&b);
}

// Many objects force the table to grow and removals to shift probe chains; every object keeps
// its own identifier throughout.
TEST(ObjectIdentifierTest, TableKeepsEveryIdentifierThroughGrowthAndRemovals)
{
    const int count = 500;
    std::vector<Cls*> objects;
    std::vector<uint32_t> ids;
    for (int i = 0; i < count; ++i) {
        objects.push_back(static_cast<Cls*>(Cls::SCreate(__FILE__, __LINE__)));
        ids.push_back(GetObjectIdentifier(objects.back()));
    }
    // Forgets the objects 0, 3, 6 and so on up to 498, which is 167 of the 500 and leaves 333
    // whose identifiers have to be unchanged.
    for (int i = 0; i < count; i += 3)
        ForgetObjectIdentifier(objects[i]);
    for (int i = 0; i < count; ++i) {
        // The forgotten objects are left out because asking for their identifier would give them a
        // new one.
        if (i % 3 != 0) {
            EXPECT_EQ(ids[i], GetObjectIdentifier(objects[i])) << i;
        }
    }
    for (int i = 0; i < count; ++i) {
        // For every third object this is a second call, which does nothing. For the others it
        // takes the entry out before the object's address is given up.
        ForgetObjectIdentifier(objects[i]);
        delete objects[i];
    }
}

TEST(AddressOldNewTest, BookkeepingClassIsRegisteredWithItsReference)
{
    CClassInfo* record = GetClassInfoList().Find("CAddressOldNew");
    ASSERT_EQ(CAddressOldNew::SGetClassInfo(), record);
    EXPECT_FALSE(record->IsAbstract());
    EXPECT_NE(nullptr, record->FindProperty("New Object To Be Patched"));
}

// ---- Text passes ----------------------------------------------------------------------------

// A reference to an object that is not written in the pass: the list names it with the error
// line, the programming error is reported, and the placeholder is overwritten in place with the
// list's offset while every other byte stays where it was.
TEST_F(ReferencePatcherTest, UnsavedTargetGivesTheErrorLineAndThePlaceholderIsFilledInPlace)
{
    // This node is linked to but never written, which is what makes it an unsaved target.
    CFileTestNode outside;
    outside.ResetToDefaults();
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_pLink = &outside;

    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, false);
    WriteObjectAscii(&node, stream, true);
    // Taken before Finish, so it holds the object's text with the placeholder and no list; the
    // comparison with the later text shows exactly what Finish changes.
    std::string before = StreamText(stream);
    ASSERT_TRUE(stream.Finish());
    std::string after = StreamText(stream);

    std::string placeholder = "Referenced Object List Location=0x00420042";
    size_t at = before.find(placeholder);
    ASSERT_NE(std::string::npos, at);
    std::string outsideID = Hex(GetObjectIdentifier(&outside));
    // The block holds the count, then one identifier for each target. The error line follows the
    // identifier it is about.
    std::string block = "Referenced Objects\r\n{\r\n\t1\r\n\t" + outsideID + "\r\n" + kErrorLine + "}\r\n";
    ASSERT_EQ(before.size() + block.size(), after.size());
    EXPECT_EQ(block, after.substr(before.size()));
    // The list is appended right behind the objects, so its offset equals the length of the text
    // before Finish.
    std::string filled = "Referenced Object List Location=" + Hex(uint32_t(before.size()));
    // The expected text is the old one with just the characters of the location replaced. The
    // filled value has to be as long as the placeholder, or the bytes behind it, and with them the
    // list, would move.
    EXPECT_EQ(before.substr(0, at) + filled + before.substr(at + filled.size()), after.substr(0, before.size()));
    EXPECT_NE(std::string::npos, before.find("\tLink=" + outsideID + " (CFileTestNode)\r\n"));

    ASSERT_EQ(1u, g_Reports.size());
    EXPECT_EQ("***Programming Error*** #294 Saving a reference to something that is not saved in this file.  "
              "This will not work properly when this file is loaded.  ", g_Reports[0]);
}

// The stream is opened by name here, and the report gets an additional sentence with that name,
// which the report for a memory stream does not have.
TEST_F(ReferencePatcherTest, ReportOfANamedFileNamesIt)
{
    CFileTestNode outside;
    outside.ResetToDefaults();
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_pLink = &outside;
    CObjectStream stream;
    ASSERT_TRUE(stream.Open("Linked.txt", FILE_CREATE | FILE_WRITE, false));
    WriteObjectAscii(&node, stream, true);
    // Finish is not called: closing the stream ends the pass, writes the list and makes the
    // report.
    EXPECT_TRUE(stream.Close());
    ASSERT_EQ(1u, g_Reports.size());
    EXPECT_NE(std::string::npos,
              g_Reports[0].find("loaded.  Have a programmer find the reference in the file \"Linked.txt\""));
}

// The links are met in the order b, a, b. The second mention of b adds nothing, so the list holds
// b and then a, although a was written first.
TEST_F(ReferencePatcherTest, SavedTargetsAreListedOnceInOrderOfFirstReference)
{
    CFileTestNode a, b, c;
    a.ResetToDefaults();
    b.ResetToDefaults();
    c.ResetToDefaults();
    a.m_pLink = &b;
    b.m_pLink = &a;
    c.m_pLink = &b;

    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, false);
    WriteObjectAscii(&a, stream, true);
    WriteObjectAscii(&b, stream, true);
    WriteObjectAscii(&c, stream, true);
    // An identifier of 0 means no object and has to be ignored; the count in the block stays 2.
    stream.GetReferencePatcher()->AddReferencedID(0);
    stream.Finish();
    std::string text = StreamText(stream);
    std::string block = "Referenced Objects\r\n{\r\n\t2\r\n\t" + Hex(GetObjectIdentifier(&b)) + "\r\n\t"
                      + Hex(GetObjectIdentifier(&a)) + "\r\n}\r\n";
    ASSERT_GE(text.size(), block.size());
    // The list is the last thing in the stream, so it is compared with the tail of the text.
    EXPECT_EQ(block, text.substr(text.size() - block.size()));
    EXPECT_TRUE(g_Reports.empty());
    // One placeholder in the whole stream, one identifier line per object.
    EXPECT_EQ(text.find("Referenced Object List Location"), text.rfind("Referenced Object List Location"));
}

// The list can only be found through the location written with an object. Without an object even a
// referenced identifier, 77 here, leaves the stream empty.
TEST_F(ReferencePatcherTest, PassWithoutObjectsWritesNoList)
{
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, false);
    stream.GetReferencePatcher()->AddReferencedID(77);
    EXPECT_TRUE(stream.Finish());
    EXPECT_EQ("", StreamText(stream));
}

// With references ignored, a linked target is neither collected nor listed, and the written object
// carries no identifier of its own.
TEST_F(ReferencePatcherTest, IgnoringPassWritesNeitherIdentifiersNorList)
{
    CFileTestNode target;
    target.ResetToDefaults();
    CFileTestNode node;
    node.ResetToDefaults();
    node.m_pLink = &target;
    CObjectStream stream;
    AttachMemory(stream, FILE_CREATE | FILE_WRITE, true);
    WriteObjectAscii(&node, stream, true);
    stream.Finish();
    std::string text = StreamText(stream);
    EXPECT_EQ(std::string::npos, text.find("Object ID"));
    EXPECT_EQ(std::string::npos, text.find("Referenced"));
    EXPECT_EQ(0u, stream.GetReferencePatcher()->GetReferencedIDs().GetCount());
}

// A reference to an object read earlier in the pass is filled at once and its target validated
// twice; one to an object read later holds the old identifier until the pass ends.
TEST_F(ReferencePatcherTest, ReadingFillsBackwardReferencesAtOnceAndForwardOnesAtTheEnd)
{
    // The two nodes link to each other: 0x11 names 0x22, which comes later, and 0x22 names 0x11,
    // which has been read by then.
    std::string text =
        "CFileTestNode\r\n{\r\n\tObject ID=0x00000011\r\n\tValue=1\r\n\tLink=0x00000022 (CFileTestNode)\r\n}\r\n"
        "CFileTestNode\r\n{\r\n\tObject ID=0x00000022\r\n\tValue=2\r\n\tLink=0x00000011 (CFileTestNode)\r\n}\r\n";
    CObjectStream stream;
    AttachText(stream, text, false);
    CFileTestNode first, second;
    ASSERT_TRUE(ReadObjectAscii(&first, stream));
    // Until the pass ends the field holds the number 0x22 in the place of a pointer, so it may be
    // compared but must not be followed.
    EXPECT_EQ(uintptr_t(0x22), uintptr_t(first.m_pLink));
    ASSERT_TRUE(ReadObjectAscii(&second, stream));
    EXPECT_EQ(&first, second.m_pLink);
    EXPECT_EQ(1, first.m_Validations);
    // Both fields are still pending, also the one already filled, because the end of the pass goes
    // through all of them again.
    EXPECT_EQ(2u, stream.GetReferencePatcher()->GetPendingPatches().GetCount());

    EXPECT_TRUE(stream.Finish());
    EXPECT_EQ(&second, first.m_pLink);
    EXPECT_EQ(&first, second.m_pLink);
    // The first node was validated when the second node's link was filled during reading and again
    // at the end. The second node is reached only through the forward link, so it is validated
    // once.
    EXPECT_EQ(2, first.m_Validations);
    EXPECT_EQ(1, second.m_Validations);
    EXPECT_EQ(0u, stream.GetReferencePatcher()->GetPendingPatches().GetCount());
    // The end of the pass empties the pending fields but keeps the record of the loaded objects.
    EXPECT_EQ(2u, stream.GetReferencePatcher()->GetLoadedObjects().GetCount());
}

// Whatever the reason a link can't be resolved, the field ends as null and no validation is run.
// The last case names the node's own identifier, which would resolve if the pass tracked
// references.
TEST_F(ReferencePatcherTest, UnresolvedZeroAndIgnoredReferencesBecomeNull)
{
    struct Case { bool m_Ignore; const char* m_Link; };
    const Case cases[] = {
        { false, "0x00000099 (CFileTestNode)" },    // no object carries it
        { false, "0" },                             // 0 is no object
        { false, "(CFileTestNode)" },               // no number
        { true,  "0x00000011 (CFileTestNode)" },    // the pass ignores references
    };
    for (const Case& c : cases) {
        std::string text = std::string("CFileTestNode\r\n{\r\n\tObject ID=0x00000011\r\n\tLink=") + c.m_Link + "\r\n}\r\n";
        CObjectStream stream;
        AttachText(stream, text, c.m_Ignore);
        CFileTestNode node;
        // The field starts with a valid pointer, so a null at the end has to come from the reading
        // and can't be left over from the start.
        node.m_pLink = &node;
        ASSERT_TRUE(ReadObjectAscii(&node, stream)) << c.m_Link;
        // The link with an unknown identifier is cleared only when the pass ends, so the field is
        // checked after closing.
        stream.Close();
        EXPECT_EQ(nullptr, node.m_pLink) << c.m_Link;
        EXPECT_EQ(0, node.m_Validations) << c.m_Link;
    }
}

// When two objects claim one identifier the later one is ignored, so a field filled early and one
// filled at the end of the pass get the same object.
TEST_F(ReferencePatcherTest, FirstObjectRegisteredUnderAnIdentifierWins)
{
    // The objects and the field outlive the stream, whose end fills and validates the field.
    Cls a, b;
    CObject* field = nullptr;
    CObjectStream stream;
    AttachMemory(stream, FILE_READ, false);
    CReferencePatcher* patcher = stream.GetReferencePatcher();
    patcher->RegisterLoadedObject(5, &a);
    patcher->RegisterLoadedObject(5, &b);
    EXPECT_EQ(&a, patcher->FindLoadedObject(5));
    // The identifier is registered already, so the field is filled by this call without waiting
    // for the end of the pass.
    patcher->AddPatch(5, "Cls", &field);
    EXPECT_EQ(&a, field);
}

TEST_F(ReferencePatcherTest, TextPassRoundTripsReferencesThroughTheListBlock)
{
    CFileTestNode a, b;
    a.ResetToDefaults();
    b.ResetToDefaults();
    a.m_Value = 10;
    b.m_Value = 20;
    // One link leads forward to b and the other from b to itself. Both name the same target, so
    // the list has a single entry.
    a.m_pLink = &b;
    b.m_pLink = &b;
    CObjectStream writer;
    AttachMemory(writer, FILE_CREATE | FILE_WRITE, false);
    WriteObjectAscii(&a, writer, true);
    WriteObjectAscii(&b, writer, true);
    writer.Finish();
    std::string text = StreamText(writer);

    CObjectStream reader;
    AttachText(reader, text, false);
    // The originals still exist while these are read. The identifiers in the text are theirs, but
    // within the reading pass they stand for the objects registered there, so the links lead to b2
    // and not to b.
    CFileTestNode a2, b2;
    ASSERT_TRUE(ReadObjectAscii(&a2, reader));
    ASSERT_TRUE(ReadObjectAscii(&b2, reader));
    CReferencePatcher* patcher = reader.GetReferencePatcher();
    // The list is read along with the first object, by following the location to the end of the
    // text and coming back, after which the second object is read from its own place.
    EXPECT_TRUE(patcher->HasReadList());
    ASSERT_EQ(1u, patcher->GetReferencedIDs().GetCount());
    EXPECT_EQ(GetObjectIdentifier(&b), patcher->GetReferencedIDs()[0]);
    reader.Close();
    EXPECT_EQ(10, a2.m_Value);
    EXPECT_EQ(&b2, a2.m_pLink);
    EXPECT_EQ(&b2, b2.m_pLink);
}

// A pass that never finished leaves the placeholder value; its offset leads to no heading, and
// the object is read normally.
TEST_F(ReferencePatcherTest, UnfinishedPlaceholderIsReadWithoutAList)
{
    CObjectStream reader;
    // The location 0x00420042 is 4325442 in decimal, far behind the end of this short text.
    AttachText(reader, "Cls\r\n{\r\n\tReferenced Object List Location=0x00420042\r\n\tA=1\r\n}\r\n", false);
    Cls object;
    ASSERT_TRUE(ReadObjectAscii(&object, reader));
    EXPECT_EQ(1, object.m_A);
    EXPECT_FALSE(reader.GetReferencePatcher()->HasReadList());
    EXPECT_EQ(0u, reader.GetReferencePatcher()->GetReferencedIDs().GetCount());
}

// The list's count only reserves room, bounded by what the file can still hold; "Error=" lines
// read as 0.
TEST_F(ReferencePatcherTest, TextListCountIsBoundedByTheRemainingData)
{
    std::string body = "Cls\r\n{\r\n\tReferenced Object List Location=0x000000XX\r\n\tA=1\r\n}\r\n";
    // The count of 4000000000 still fits into 32 bits, but reserving that many four-byte
    // identifiers would take 16 GB. Only two entries follow: 7 and the error line.
    std::string list = "Referenced Objects\r\n{\r\n\t4000000000\r\n\t0x00000007\r\n" + kErrorLine + "}\r\n";
    char offset[16];
    // The body is 62 bytes long, so the offset becomes 0000003E. Eight digits replace eight
    // characters, which keeps the length, and with it the offset just worked out, correct.
    snprintf(offset, sizeof(offset), "%08X", unsigned(body.size()));
    body.replace(body.find("000000XX"), 8, offset);

    CObjectStream reader;
    AttachText(reader, body + list, false);
    Cls object;
    ASSERT_TRUE(ReadObjectAscii(&object, reader));
    const CArrayPOD<uint32_t>& ids = reader.GetReferencePatcher()->GetReferencedIDs();
    // The number of entries comes from the lines found before the closing brace and not from the
    // stated count.
    ASSERT_EQ(2u, ids.GetCount());
    EXPECT_EQ(7u, ids[0]);
    EXPECT_EQ(0u, ids[1]);
    EXPECT_LE(ids.m_Capacity, uint32_t(list.size()));
    EXPECT_EQ(1, object.m_A);
}

// A location behind the end of the data is not followed. The reading goes on with the next
// property, so B still gets its value.
TEST_F(ReferencePatcherTest, ListLocationPastTheEndLeavesTheListAlone)
{
    CObjectStream reader;
    AttachText(reader, "Cls\r\n{\r\n\tReferenced Object List Location=0x7FFFFFF0\r\n\tB=3\r\n}\r\n", false);
    Cls object;
    ASSERT_TRUE(ReadObjectAscii(&object, reader));
    EXPECT_EQ(3, object.m_B);
    EXPECT_FALSE(reader.GetReferencePatcher()->HasReadList());
}

TEST_F(ReferencePatcherTest, DiscardingAFailedReadForgetsItsFields)
{
    CObjectStream reader;
    AttachMemory(reader, FILE_READ, false);
    CReferencePatcher* patcher = reader.GetReferencePatcher();
    CObject* kept = nullptr;
    // This field is added before the mark and has to survive the discarding.
    patcher->AddPatch(3, nullptr, &kept);
    CPatcherMark mark = patcher->GetMark();
    Cls doomed;
    CObject* dropped = nullptr;
    // The object of the failed read carries the very identifier that the kept field waits for. If
    // its registration stayed, the end of the pass would point that field at it.
    patcher->RegisterLoadedObject(3, &doomed);
    patcher->AddPatch(4, nullptr, &dropped);
    patcher->DiscardSince(mark);
    EXPECT_EQ(1u, patcher->GetPendingPatches().GetCount());
    EXPECT_EQ(0u, patcher->GetLoadedObjects().GetCount());
    reader.Finish();
    // With the registration gone nothing carries identifier 3, so the kept field is cleared like
    // any other unresolved one.
    EXPECT_EQ(nullptr, kept);
    EXPECT_EQ(uintptr_t(4), uintptr_t(dropped));    // never touched again
}

// Storage holding reference fields that moves during the pass takes its pending fields along;
// storage that goes away takes them out of the pass.
TEST_F(ReferencePatcherTest, MovedFieldsAreFilledAtTheirNewPlaceAndDroppedOnesNever)
{
    CObjectStream reader;
    AttachMemory(reader, FILE_READ, false);
    CReferencePatcher* patcher = reader.GetReferencePatcher();
    CObject* oldBlock[3] = { nullptr, nullptr, nullptr };
    CObject* newBlock[3] = { nullptr, nullptr, nullptr };
    CObject* gone[2] = { nullptr, nullptr };
    CObject* outside = nullptr;
    patcher->AddPatch(7, nullptr, &oldBlock[0]);
    patcher->AddPatch(7, nullptr, &oldBlock[2]);
    patcher->AddPatch(7, nullptr, &gone[1]);
    // This field lies outside both blocks and shows that moving and dropping touch only the fields
    // within the given range of bytes.
    patcher->AddPatch(7, nullptr, &outside);
    // The copy brings the bytes over, including the number 7 that stands in the pending fields.
    // The next call changes the recorded addresses to the same places in the new block.
    memcpy(newBlock, oldBlock, sizeof(oldBlock));
    CReferencePatcher::SMovePendingFields(oldBlock, sizeof(oldBlock), newBlock);
    CReferencePatcher::SDropPendingFields(gone, sizeof(gone));
    // Of the four fields one is dropped and two are moved, which leaves elements 0 and 2 of the
    // new block and the outside field.
    EXPECT_EQ(3u, patcher->GetPendingPatches().GetCount());
    EXPECT_TRUE(patcher->IsFieldPending(&newBlock[2]));
    EXPECT_FALSE(patcher->IsFieldPending(&oldBlock[2]));

    Cls target;
    // The target is registered only now, so none of the fields could be filled before the move.
    patcher->RegisterLoadedObject(7, &target);
    reader.Finish();
    EXPECT_EQ(&target, newBlock[0]);
    // The middle element was never added as a pending field, so it stays null although it lies
    // inside the moved block.
    EXPECT_EQ(nullptr, newBlock[1]);
    EXPECT_EQ(&target, newBlock[2]);
    EXPECT_EQ(&target, outside);
    EXPECT_EQ(uintptr_t(7), uintptr_t(oldBlock[0]));     // the old place is not written
    EXPECT_EQ(uintptr_t(7), uintptr_t(gone[1]));
}

// ---- Binary passes --------------------------------------------------------------------------

TEST_F(ReferencePatcherTest, BinaryPassWritesTheListAndFillsItsOffset)
{
    CFileTestNode* a = NewNode(1);
    CFileTestNode* b = NewNode(2);
    a->m_pLink = b;
    CObjectStream writer;
    AttachMemory(writer, FILE_CREATE | FILE_WRITE, false);
    WriteObjectBin(a, writer);
    // The start of the second object is noted because its header is shorter: only the first object
    // of the pass carries the offset of the list, so the identifier stands at byte 8 of the first
    // and at byte 4 of the second.
    uint32_t secondStart = uint32_t(writer.Tell());
    WriteObjectBin(b, writer);
    uint32_t listStart = uint32_t(writer.Tell());
    writer.Finish();
    std::string bytes = StreamText(writer);

    // Puts four bytes together with the highest first, the order in which the stream stores them.
    // The cast to uint8_t keeps a char with its top bit set from spreading that sign into the
    // upper bits.
    auto word = [&](uint32_t at) {
        return (uint32_t(uint8_t(bytes[at])) << 24) | (uint32_t(uint8_t(bytes[at + 1])) << 16)
             | (uint32_t(uint8_t(bytes[at + 2])) << 8) | uint32_t(uint8_t(bytes[at + 3]));
    };
    EXPECT_EQ(0x41D80000u, word(0));
    EXPECT_EQ(listStart, word(4));
    EXPECT_EQ(GetObjectIdentifier(a), word(8));
    EXPECT_EQ(0x41D80000u, word(secondStart));
    EXPECT_EQ(GetObjectIdentifier(b), word(secondStart + 4));
    EXPECT_EQ(0x12345678u, word(listStart));
    EXPECT_EQ(1u, word(listStart + 4));
    EXPECT_EQ(GetObjectIdentifier(b), word(listStart + 8));
    // The list ends the stream and takes three words, 12 bytes: the signature, the count and a
    // single identifier.
    EXPECT_EQ(listStart + 12, uint32_t(bytes.size()));
    EXPECT_TRUE(g_Reports.empty());

    CObjectStream reader;
    AttachText(reader, bytes, false);
    CFileTestNode* a2 = NewNode(0);
    CFileTestNode* b2 = NewNode(0);
    ASSERT_TRUE(ReadObjectBin(a2, reader));
    ASSERT_TRUE(ReadObjectBin(b2, reader));
    EXPECT_EQ(1u, reader.GetReferencePatcher()->GetReferencedIDs().GetCount());
    // The link of the first node leads to one read after it, so it is filled only when closing
    // ends the pass.
    reader.Close();
    EXPECT_EQ(b2, a2->m_pLink);
    EXPECT_EQ(2, b2->m_Value);
    delete a;
    delete b;
    delete a2;
    delete b2;
}

TEST_F(ReferencePatcherTest, BinaryListCountBeyondTheDataReadsWhatIsThere)
{
    // Format, list offset 20, identifier 9; then the list: signature (any), count 1000, one id.
    const uint8_t bytes[] = { 0x41, 0xD8, 0, 0,  0, 0, 0, 20,  0, 0, 0, 9,  0, 0, 0, 0,  0, 0, 0, 0,
                              0xDE, 0xAD, 0xBE, 0xEF,  0, 0, 0x03, 0xE8,  0, 0, 0, 0x2A };
    CObjectStream reader;
    AttachText(reader, std::string(reinterpret_cast<const char*>(bytes), sizeof(bytes)), false);
    CReferencePatcher* patcher = reader.GetReferencePatcher();
    float format = 0;
    // The format has to be read first: it moves the position to 4, where the offset of the list
    // stands.
    reader >> format;
    patcher->ReadBinaryReferenceList();
    // The call takes the offset from bytes 4 to 7, jumps to byte 20 for the list and comes back to
    // byte 8, right behind the offset, so that the object can be read on from there.
    EXPECT_EQ(8, reader.Tell());
    // The data is 32 bytes long. Behind the signature and the count, which end at byte 28, there
    // is room for one identifier, 0x2A or 42, so the reading stops after it in spite of the count
    // of 1000.
    ASSERT_EQ(1u, patcher->GetReferencedIDs().GetCount());
    EXPECT_EQ(42u, patcher->GetReferencedIDs()[0]);
    EXPECT_TRUE(patcher->HasReadList());
    // Only the first list of a pass is read.
    reader.Seek(4);
    patcher->ReadBinaryReferenceList();
    // The second call returns without consuming even the offset, so the position stays where the
    // seek put it.
    EXPECT_EQ(4, reader.Tell());
}
