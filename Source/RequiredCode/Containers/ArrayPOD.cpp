// MoveArrayElement and the start-up self-test of the array templates.
#include "ArrayPOD.h"

#include "Debug.h"

namespace {

void ReverseBytes(uint8_t* first, uint8_t* last)   // last is one past the end
{
    while (first < last) {
        --last;
        uint8_t byte = *first;
        *first++ = *last;
        *last = byte;
    }
}

// Runs one step sequence on an array of integers. The expected contents after
// each step are noted beside it; the test reports nothing either way.
template <class TArray>
void RunArraySelfTest(TArray& a)
{
    a.FreeMemory();                                 // "0"
    a.Add(7);                                       // "1:7"
    a.AddValue(123);                                // "2:7,123"
    *a.InsertAt(0) = 99;                            // "3:99,7,123"
    *a.InsertAt(1) = 55;                            // "4:99,55,7,123"
    *a.InsertAt(4) = 411;                           // "5:99,55,7,123,411"
    a.RemoveAt(0);                                  // "4:55,7,123,411"
    a.SetCapacity(100);                             // "4:55,7,123,411"
    a.RemoveAt(1);                                  // "3:55,123,411"
    a.RemoveAt(2);                                  // "2:55,123"
    a.AddValue(2001);                               // "3:55,123,2001"
    a.RemoveAt(uint32_t(a.Find(123, uint32_t(-1))));   // "2:55,2001"
    a.FreeMemory();                                 // "0"
    a.FreeMemory();                                 // "0"
    a.AddValue(42);                                 // "1:42"
    a.FreeMemory();
    for (int i = 0; i < 5; ++i)
        a.AddValue(i);                              // "5:0,1,2,3,4"
}

} // namespace

// The element is set aside by rotating the range between the two places:
// three reversals, so no element-sized buffer is needed.
void MoveArrayElement(void* base, uint32_t elementSize, uint32_t destination, uint32_t source)
{
    if (destination == source)
        return;
    uint8_t* bytes = static_cast<uint8_t*>(base);
    size_t size = elementSize;
    if (source < destination) {
        // [s, s+1 .. d] becomes [s+1 .. d, s]
        uint8_t* first = bytes + source * size;
        uint8_t* middle = first + size;
        uint8_t* last = bytes + (destination + size_t(1)) * size;
        ReverseBytes(first, middle);
        ReverseBytes(middle, last);
        ReverseBytes(first, last);
    } else {
        // [d .. s-1, s] becomes [s, d .. s-1]
        uint8_t* first = bytes + destination * size;
        uint8_t* middle = bytes + source * size;
        uint8_t* last = middle + size;
        ReverseBytes(first, middle);
        ReverseBytes(middle, last);
        ReverseBytes(first, last);
    }
}

int TestArrayPOD(void*)
{
    CArrayPOD<int> pod;
    RunArraySelfTest(pod);
    CArray<int> constructed;
    RunArraySelfTest(constructed);
    return 0;
}

namespace {
int g_ArrayTestRecord = 0;
[[maybe_unused]] const int g_ArrayTestResult = CallFunctionPointer(&g_ArrayTestRecord, TestArrayPOD);
} // namespace
