// Object references: identifiers in text and binary forms, patching after loading, and the
// reference list of a tracked pass.
#include "ObjectReferenceProperty.h"

#include "ObjectPointerProperty.h"
#include "PropertyTypes.h"
#include "ReferencePatcher.h"
#include "StructPropsTestSupport.h"
#include "ValueProperties.h"

#include <gtest/gtest.h>

#include <stdio.h>
#include <stdlib.h>

#include <string>

namespace structprops {

// Builds a graph object that owns two nodes referring to each other, sends it through text and
// binary forms, and checks where the references point afterwards. Owned nodes are registered as
// pointer properties and are rebuilt on loading; references are written as an object identifier
// and own nothing. In a tracked pass the stored identifiers are resolved to the newly created
// objects, whether the target came earlier or later in the data. A stream that ignores references
// leaves them null. The fixture sets up the graph, and its tests compare pointers in the copy with
// the copy's own nodes, not with the originals.
class CRefNode : public CObject
{
    DECLARE_CLASS_INFO(CRefNode, CObject)
public:
    // The link member has no initializer, so it depends on this call to be set up before first
    // use.
    CRefNode()              { ConstructOwnProperties(); }
    ~CRefNode() override    { DestructOwnProperties(); }

    CJString    m_Name;
    CObject*    m_pLink;        // a reference
};

IMPLEMENT_CLASS_INFO(CRefNode, 1.0f)
{
    // The last test finds this name inside the bracketed description that follows a reference to
    // the node.
    CLASS_PROPERTY(CJStringProperty, "Name", nullptr, m_Name, PROPERTY_SUMMARY, "", nullptr);
    CLASS_REFERENCE_PROPERTY("Link", m_pLink, PROPERTY_SHOWN, nullptr);
}

// Owns two nodes and refers to one of them.
class CRefGraph : public CObject
{
    DECLARE_CLASS_INFO(CRefGraph, CObject)
public:
    CRefGraph()             { ConstructOwnProperties(); }
    ~CRefGraph() override   { DestructOwnProperties(); }

    CRefNode*   m_pFirst;
    CRefNode*   m_pSecond;
    CRefNode*   m_pFavourite;   // a reference
};

IMPLEMENT_CLASS_INFO(CRefGraph, 1.0f)
{
    // The order of registration is the order of writing. The first node's link thus names an
    // object that has not been written yet, and Favourite names one that has.
    CLASS_POINTER_PROPERTY("First", m_pFirst, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_POINTER_PROPERTY("Second", m_pSecond, PROPERTY_SHOWN, nullptr, nullptr);
    CLASS_REFERENCE_PROPERTY("Favourite", m_pFavourite, PROPERTY_SHOWN, nullptr);
}

// The caller takes over the new node and has to put it into an owning pointer. The name is
// assigned after the reset, which would otherwise set it back to the empty default.
CRefNode* NewNode(const char* name)
{
    CRefNode* node = static_cast<CRefNode*>(CRefNode::SGetClassInfo()->Create(__FILE__, __LINE__));
    node->ResetToDefaults();
    node->m_Name = name;
    return node;
}

// The property belongs to the class and not to one object, so the same pointer serves any graph
// passed to its methods.
const CPObjectReferenceProperty* Favourite()
{
    return static_cast<const CPObjectReferenceProperty*>(CRefGraph::SGetClassInfo()->FindProperty("Favourite"));
}

// Matches how identifiers appear in the text form: 0x and eight capital hexadecimal digits, ten
// characters in all, which fit the buffer with their terminator.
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
        // The reset comes first, because a later one would put the pointers assigned below back to
        // their defaults.
        m_Graph.ResetToDefaults();
        m_Graph.m_pFirst = NewNode("one");
        m_Graph.m_pSecond = NewNode("two");
        m_Graph.m_pFirst->m_pLink = m_Graph.m_pSecond;      // to an object written later
        m_Graph.m_pSecond->m_pLink = m_Graph.m_pFirst;      // to one written earlier
        m_Graph.m_pFavourite = m_Graph.m_pSecond;
    }

    // The writer hands over an array that the caller must release with delete[]. The text is
    // copied by its reported length before that.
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
    // The line is checked only up to the opening bracket: identifier, class name in parentheses,
    // then the description.
    std::string line = "\tFavourite=" + Hex(GetObjectIdentifier(m_Graph.m_pSecond)) + " (CRefNode) [";
    EXPECT_NE(std::string::npos, text.find(line)) << text;

    CObject* created = CreateObjectFromMemory(reinterpret_cast<const uint8_t*>(text.data()), uint32_t(text.size()));
    ASSERT_NE(nullptr, created);
    ASSERT_TRUE(created->IsKindOf(CRefGraph::SGetClassInfo()));
    CRefGraph* copy = static_cast<CRefGraph*>(created);
    ASSERT_TRUE(copy->m_pFirst && copy->m_pSecond);
    // The copy must have its own node. If this failed, the pointer checks below could pass while
    // still referring to the original graph.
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
    // A line end directly after the eight digits shows that the rewritten value has exactly the
    // width of the placeholder.
    EXPECT_EQ("\r\n", text.substr(at + location.size() + 8, 2)) << text;
    uint32_t listPosition = uint32_t(strtoul(digits.c_str(), nullptr, 16));
    size_t list = text.find("Referenced Objects\r\n");
    ASSERT_NE(std::string::npos, list);
    // The location is a byte offset from the start of the text, so it can be compared directly
    // with the result of find.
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

    // The values cover a missing identifier, zero in its short and full forms, and a word that is
    // no number.
    const char* values[] = { "", "(CRefNode) [x]", "0", "0x00000000 (CRefNode) [x]", "none" };
    for (const char* value : values) {
        CRefGraph graph;
        graph.ResetToDefaults();
        // The member starts out pointing at a node, so a null afterwards must come from the read.
        graph.m_pFavourite = m_Graph.m_pSecond;
        CObjectStream stream;
        // A stream is needed even though it has no content: with a null stream the member would be
        // left as it is.
        AttachReading(stream, "", true);
        EXPECT_TRUE(Favourite()->ReadText(&graph, CJString(value), &stream)) << value;
        stream.Close();
        EXPECT_EQ(nullptr, graph.m_pFavourite) << value;
    }
}

TEST_F(ObjectReferencePropertyTest, StreamsIgnoringReferencesReadNull)
{
    // The identifier is still written, but no reference list follows, so a reader has nothing to
    // resolve it with.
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
    // The bytes are taken after Finish and before Close.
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
    // The line is cut at the first carriage return and newline pair. The name holds a bare
    // newline, which must come out as a blank for the search below to succeed.
    std::string line = text.substr(at, text.find("\r\n", at) - at);
    EXPECT_NE(std::string::npos, line.find("two lines ]")) << line;
}

} // namespace structprops
