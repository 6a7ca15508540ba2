// Object references: identifiers in text and binary forms, patching after loading, and the
// reference list of a tracked pass.
#include "ObjectReferenceProperty.h"

#include "ArrayProperty.h"
#include "ObjectFile.h"
#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "ReferencePatcher.h"
#include "StructPropsTestSupport.h"
#include "ValueProperties.h"

#include "SanitizerSupport.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>
#include <vector>

namespace structprops {

class CRefNode : public CObject
{
    DECLARE_CLASS_INFO(CRefNode, CObject)
public:
    CRefNode()              { }
    ~CRefNode() override    { DestructOwnProperties(); }

    CJString    m_Name;
    CObject*    m_pLink;        // a reference
};

IMPLEMENT_CLASS_INFO(CRefNode, 1.0f)
{
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SUMMARY, "", nullptr);
    CLASS_REFERENCE_PROPERTY("Link", m_pLink, PROPERTY_SHOWN, nullptr);
}

// Owns two nodes and refers to one of them.
class CRefGraph : public CObject
{
    DECLARE_CLASS_INFO(CRefGraph, CObject)
public:
    CRefGraph()             { }
    ~CRefGraph() override   { DestructOwnProperties(); }

    CRefNode*   m_pFirst;
    CRefNode*   m_pSecond;
    CRefNode*   m_pFavourite;   // a reference
};

IMPLEMENT_CLASS_INFO(CRefGraph, 1.0f)
{
    CLASS_POINTER_PROPERTY("First", m_pFirst, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_POINTER_PROPERTY("Second", m_pSecond, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_REFERENCE_PROPERTY("Favourite", m_pFavourite, PROPERTY_SHOWN, nullptr);
}

CRefNode* NewNode(const char* name)
{
    CRefNode* node = static_cast<CRefNode*>(CRefNode::SGetClassInfo()->Create(__FILE__, __LINE__));
    node->ResetToDefaults();
    node->m_Name = name;
    return node;
}

const CPObjectReferenceProperty* Favourite()
{
    return static_cast<const CPObjectReferenceProperty*>(CRefGraph::SGetClassInfo()->FindProperty("Favourite"));
}

std::string Hex(uint32_t value)
{
    char text[16];
    snprintf(text, sizeof(text), "0x%08X", value);
    return text;
}

class ObjectReferencePropertyTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Graph.ResetToDefaults();
        m_Graph.m_pFirst = NewNode("one");
        m_Graph.m_pSecond = NewNode("two");
        m_Graph.m_pFirst->m_pLink = m_Graph.m_pSecond;      // to an object written later
        m_Graph.m_pSecond->m_pLink = m_Graph.m_pFirst;      // to one written earlier
        m_Graph.m_pFavourite = m_Graph.m_pSecond;
    }

    std::string TrackedText()
    {
        uint32_t length = 0;
        uint8_t* block = WriteObjectTextToMemory(&m_Graph, &length);
        std::string text(reinterpret_cast<const char*>(block), length);
        delete[] block;
        return text;
    }

    CRefGraph m_Graph;
};

TEST_F(ObjectReferencePropertyTest, TrackedTextPatchesEveryReference)
{
    std::string text = TrackedText();
    std::string line = "\tFavourite=" + Hex(GetObjectIdentifier(m_Graph.m_pSecond)) + " (CRefNode) [";
    EXPECT_NE(std::string::npos, text.find(line)) << text;

    CObject* created = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    ASSERT_NE(nullptr, created);
    ASSERT_TRUE(created->IsKindOf(CRefGraph::SGetClassInfo()));
    CRefGraph* copy = static_cast<CRefGraph*>(created);
    ASSERT_TRUE(copy->m_pFirst && copy->m_pSecond);
    EXPECT_NE(m_Graph.m_pSecond, copy->m_pSecond);
    EXPECT_EQ(copy->m_pSecond, copy->m_pFavourite);
    EXPECT_EQ(copy->m_pSecond, copy->m_pFirst->m_pLink);
    EXPECT_EQ(copy->m_pFirst, copy->m_pSecond->m_pLink);
    EXPECT_STREQ("two", copy->m_pSecond->m_Name.GetText());
    delete copy;
}

// The location line is written first with a placeholder and rewritten in place at the end: the
// value names the start of the reference list and no byte moves.
TEST_F(ObjectReferencePropertyTest, PlaceholderIsRewrittenWithoutChangingTheSize)
{
    std::string text = TrackedText();
    const std::string location = "Referenced Object List Location=0x";
    size_t at = text.find(location);
    ASSERT_NE(std::string::npos, at) << text;
    std::string digits = text.substr(at + location.size(), 8);
    EXPECT_EQ("\r\n", text.substr(at + location.size() + 8, 2)) << text;
    uint32_t listPosition = uint32_t(strtoul(digits.c_str(), nullptr, 16));
    size_t list = text.find("Referenced Objects\r\n");
    ASSERT_NE(std::string::npos, list);
    EXPECT_EQ(list, listPosition);
    EXPECT_NE("00420042", digits);

    // The same text with the placeholder put back is exactly as long.
    std::string withPlaceholder = text;
    withPlaceholder.replace(at + location.size(), 8, "00420042");
    EXPECT_EQ(text.size(), withPlaceholder.size());
    EXPECT_EQ("}\r\n", text.substr(text.size() - 3));
}

TEST_F(ObjectReferencePropertyTest, NullAndUnreadableReferencesReadAsNull)
{
    m_Graph.m_pFavourite = nullptr;
    std::string text = WriteText(&m_Graph);
    EXPECT_NE(std::string::npos, text.find("\tFavourite=\r\n")) << text;

    const char* values[] = { "", "(CRefNode) [x]", "0", "0x00000000 (CRefNode) [x]", "none" };
    for (const char* value : values) {
        CRefGraph graph;
        graph.ResetToDefaults();
        graph.m_pFavourite = m_Graph.m_pSecond;
        CObjectStream stream;
        AttachReading(stream, "", true);
        EXPECT_TRUE(Favourite()->ReadText(&graph, CJString(value), &stream)) << value;
        stream.Close();
        EXPECT_EQ(nullptr, graph.m_pFavourite) << value;
    }
}

TEST_F(ObjectReferencePropertyTest, StreamsIgnoringReferencesReadNull)
{
    std::string text = WriteText(&m_Graph);
    EXPECT_NE(std::string::npos, text.find("\tFavourite=" + Hex(GetObjectIdentifier(m_Graph.m_pSecond))));
    EXPECT_EQ(std::string::npos, text.find("Referenced Objects"));
    CRefGraph copy;
    ASSERT_TRUE(ReadText(&copy, text));
    EXPECT_EQ(nullptr, copy.m_pFavourite);
    ASSERT_NE(nullptr, copy.m_pFirst);
    EXPECT_EQ(nullptr, copy.m_pFirst->m_pLink);

    // Without a stream (the editor) the member is left as it is.
    CObject* before = copy.m_pFirst;
    copy.m_pFavourite = copy.m_pFirst;
    EXPECT_TRUE(Favourite()->ReadText(&copy, CJString("0x00000001 (CRefNode)"), nullptr));
    EXPECT_EQ(before, copy.m_pFavourite);
}

TEST_F(ObjectReferencePropertyTest, TrackedBinaryPatchesToo)
{
    CObjectStream writer;
    AttachWriting(writer, true);
    WriteObjectBin(&m_Graph, writer);
    writer.Finish();
    std::string bytes = StreamText(writer);
    writer.Close();

    CRefGraph copy;
    copy.ResetToDefaults();
    CObjectStream reader;
    AttachReading(reader, bytes, true);
    ASSERT_TRUE(ReadObjectBin(&copy, reader));
    reader.Close();
    ASSERT_TRUE(copy.m_pFirst && copy.m_pSecond);
    EXPECT_EQ(copy.m_pSecond, copy.m_pFavourite);
    EXPECT_EQ(copy.m_pSecond, copy.m_pFirst->m_pLink);
    EXPECT_EQ(copy.m_pFirst, copy.m_pSecond->m_pLink);
}

TEST_F(ObjectReferencePropertyTest, CopiesShareTheTargetAndNeverOwnIt)
{
    CRefNode* target = m_Graph.m_pSecond;
    {
        CRefGraph copy;
        copy.ResetToDefaults();
        Favourite()->CopyValue(&copy, &m_Graph, Favourite());
        EXPECT_EQ(target, copy.m_pFavourite);
        EXPECT_TRUE(Favourite()->IsEqual(&copy, &m_Graph, Favourite()));
    }
    EXPECT_STREQ("two", target->m_Name.GetText());      // still alive
    EXPECT_FALSE(Favourite()->IsDefault(&m_Graph));
    Favourite()->SetToDefault(&m_Graph);
    EXPECT_EQ(nullptr, m_Graph.m_pFavourite);
    EXPECT_TRUE(Favourite()->IsDefault(&m_Graph));
    EXPECT_STREQ("two", target->m_Name.GetText());
}

TEST_F(ObjectReferencePropertyTest, DescriptionStaysOnOneLine)
{
    m_Graph.m_pSecond->m_Name = "two\nlines";
    std::string text = WriteText(&m_Graph);
    size_t at = text.find("\tFavourite=");
    ASSERT_NE(std::string::npos, at);
    std::string line = text.substr(at, text.find("\r\n", at) - at);
    EXPECT_NE(std::string::npos, line.find("two lines ]")) << line;
}

// ---------------------------------------------------------------------------------------------
// References inside array elements: the storage moves or is emptied while the pass still waits
// to fill the fields.
// ---------------------------------------------------------------------------------------------

// Owns four nodes, one stored before its arrays and three after them, and refers to them from an
// array of references and from the links of nodes held by value; refers to one of those too.
class CRefBoard : public CObject
{
    DECLARE_CLASS_INFO(CRefBoard, CObject)
public:
    CRefBoard()             { }
    ~CRefBoard() override   { DestructOwnProperties(); }

    CRefNode*               m_pEarly;
    CArrayPOD<CRefNode*>    m_Targets;      // references
    CArray<CRefNode>        m_Nodes;        // by value; their links are references
    CRefNode*               m_pLateA;
    CRefNode*               m_pLateB;
    CRefNode*               m_pLateC;
    CRefNode*               m_pFirstNode;   // a reference to the first element of m_Nodes

    CRefNode*               Node(int index) const
    {
        CRefNode* const nodes[] = { m_pEarly, m_pLateA, m_pLateB, m_pLateC };
        return nodes[index];
    }
};

IMPLEMENT_CLASS_INFO(CRefBoard, 1.0f)
{
    CLASS_POINTER_PROPERTY("Early", m_pEarly, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_ARRAY_PROPERTY("Targets", m_Targets, PROPERTY_SHOWN, nullptr,
                         new (__FILE__, __LINE__) CPObjectReferenceProperty("Target", 0, uint32_t(sizeof(CRefNode*)),
                             CRefNode::SGetClassInfo(), PROPERTY_SHOWN, CPObjectReferenceProperty::Setter()));
    CLASS_OBJECT_ARRAY_PROPERTY("Nodes", m_Nodes, PROPERTY_SHOWN, nullptr);
    CLASS_POINTER_PROPERTY("Late A", m_pLateA, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_POINTER_PROPERTY("Late B", m_pLateB, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_POINTER_PROPERTY("Late C", m_pLateC, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_REFERENCE_PROPERTY("First Node", m_pFirstNode, PROPERTY_SHOWN, nullptr);
}

// Indices into CRefBoard::Node: mostly nodes stored after the arrays, whose fields wait for the
// end of the pass, with the early node (filled at once) in between.
const std::vector<int> kTargetOrder = { 1, 0, 2, 3, 1, 0, 2, 3, 3 };

class ArrayReferencePatchingTest : public testing::Test
{
protected:
    void SetUp() override
    {
        m_Board.ResetToDefaults();
        m_Board.m_pEarly = NewNode("early");
        m_Board.m_pLateA = NewNode("late A");
        m_Board.m_pLateB = NewNode("late B");
        m_Board.m_pLateC = NewNode("late C");
        SetTargets(kTargetOrder);
    }

    void SetTargets(const std::vector<int>& order)
    {
        const CObjectArrayProperty* nodes =
            static_cast<const CObjectArrayProperty*>(CRefBoard::SGetClassInfo()->FindProperty("Nodes"));
        ASSERT_NE(nullptr, nodes);
        m_Board.m_Targets.SetCount(0);
        nodes->SetCount(&m_Board, 0);
        for (int index : order) {
            m_Board.m_Targets.Add(m_Board.Node(index));
            CRefNode* node = static_cast<CRefNode*>(nodes->InsertElementAt(&m_Board, m_Board.m_Nodes.GetCount()));
            node->m_pLink = m_Board.Node(index);
        }
        m_Board.m_pFirstNode = &m_Board.m_Nodes[0];
    }

    std::string Text()
    {
        uint32_t length = 0;
        uint8_t* block = WriteObjectTextToMemory(&m_Board, &length);
        std::string text(reinterpret_cast<const char*>(block), length);
        delete[] block;
        return text;
    }

    CRefBoard m_Board;
};

// The text without the line that holds `part`.
std::string WithoutLine(const std::string& text, const std::string& part)
{
    size_t at = text.find(part);
    if (at == std::string::npos)
        return text;
    size_t start = text.rfind('\n', at);
    start = start == std::string::npos ? 0 : start + 1;
    return text.substr(0, start) + text.substr(text.find('\n', at) + 1);
}

// The lines from the one that holds `first` to the first line after it that is `last` exactly.
std::string Lines(const std::string& text, const std::string& first, const std::string& last)
{
    size_t at = text.find(first);
    if (at == std::string::npos)
        return "";
    size_t start = text.rfind('\n', at) + 1;
    size_t end = text.find("\n" + last + "\r\n", at);
    if (end == std::string::npos)
        return "";
    return text.substr(start, end + 1 + last.size() + 2 - start);
}

void ExpectTargets(const CRefBoard& copy, const std::vector<int>& order, const char* what)
{
    ASSERT_TRUE(copy.m_pEarly && copy.m_pLateA && copy.m_pLateB && copy.m_pLateC) << what;
    ASSERT_EQ(order.size(), copy.m_Targets.GetCount()) << what;
    ASSERT_EQ(order.size(), copy.m_Nodes.GetCount()) << what;
    for (size_t i = 0; i < order.size(); ++i) {
        EXPECT_EQ(copy.Node(order[i]), copy.m_Targets[uint32_t(i)]) << what << ": target " << i;
        EXPECT_EQ(copy.Node(order[i]), copy.m_Nodes[uint32_t(i)].m_pLink) << what << ": node " << i;
    }
    // An element is found where it lies once the array has stopped moving.
    EXPECT_EQ(&copy.m_Nodes[0], copy.m_pFirstNode) << what;
}

// Read without a count, or with one smaller than the elements that follow, the arrays grow and
// move their storage element by element while the fields still wait for the nodes after them.
TEST_F(ArrayReferencePatchingTest, ReferencesInGrowingArraysReachTheirTargets)
{
    std::string text = Text();
    std::string count = "Item Count=" + std::to_string(kTargetOrder.size());
    std::string nodeCount = "Array Count=" + std::to_string(kTargetOrder.size());
    ASSERT_NE(std::string::npos, text.find(count)) << text;
    ASSERT_NE(std::string::npos, text.find(nodeCount)) << text;

    struct Case { const char* what; std::string text; };
    const Case cases[] = {
        { "as written", text },
        { "no count lines", WithoutLine(WithoutLine(text, count), nodeCount) },
        { "counts too small", [&] {
              std::string small = text;
              small.replace(small.find(count), count.size(), "Item Count=2");
              small.replace(small.find(nodeCount), nodeCount.size(), "Array Count=1");
              return small;
          }() },
    };
    for (const Case& c : cases) {
        CObject* created = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(c.text.data()),
                                                  uint32_t(c.text.size()));
        ASSERT_NE(nullptr, created) << c.what;
        ASSERT_TRUE(created->IsKindOf(CRefBoard::SGetClassInfo())) << c.what;
        ExpectTargets(*static_cast<CRefBoard*>(created), kTargetOrder, c.what);
        delete created;
    }
}

// A repeated array block replaces the elements of the first: what the first block's fields
// waited for never overwrites the second block's elements.
TEST_F(ArrayReferencePatchingTest, ARepeatedArrayBlockKeepsOnlyItsOwnReferences)
{
    std::string first = Text();
    std::string firstTargets = Lines(first, "\tTargets=Array", "\t}");
    std::string firstNodes = Lines(first, "\tNodes=Array", "\t}");
    ASSERT_FALSE(firstTargets.empty()) << first;
    ASSERT_FALSE(firstNodes.empty()) << first;

    const std::vector<int> second = { 0, 0, 2 };
    SetTargets(second);
    std::string text = Text();
    size_t at = text.find("\tTargets=Array");
    ASSERT_NE(std::string::npos, at) << text;
    text.insert(at, firstTargets + firstNodes);

    CObject* created = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    ASSERT_NE(nullptr, created) << text;
    ASSERT_TRUE(created->IsKindOf(CRefBoard::SGetClassInfo()));
    ExpectTargets(*static_cast<CRefBoard*>(created), second, "repeated block");
    delete created;
}

// An object that dies gives its identifier back: an object made later at the same address gets a
// new one and cannot be taken for the dead one.
TEST(ObjectIdentifierTest, ANewObjectAtADeadObjectsAddressGetsAFreshIdentifier)
{
    SKIP_WHEN_BLOCKS_ARE_SEPARATE();
    CRefNode* first = NewNode("first");
    uint32_t before = GetObjectIdentifierCount();
    uint32_t id = GetObjectIdentifier(first);
    EXPECT_NE(0u, id);
    EXPECT_EQ(before + 1, GetObjectIdentifierCount());
    const void* address = first;
    delete first;
    EXPECT_EQ(before, GetObjectIdentifierCount());

    CRefNode* second = NewNode("second");
    ASSERT_EQ(address, static_cast<const void*>(second)) << "the pool did not give the address back";
    uint32_t secondID = GetObjectIdentifier(second);
    EXPECT_NE(0u, secondID);
    EXPECT_NE(id, secondID);
    EXPECT_EQ(secondID, GetObjectIdentifier(second));
    delete second;
    EXPECT_EQ(before, GetObjectIdentifierCount());
}

} // namespace structprops
