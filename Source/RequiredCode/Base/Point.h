// The plain geometric values every module passes around: integer and float
// 2-D points and the 3-D vector. Copied by value; a new one is all zeros.
#pragma once

#include <stdint.h>

struct CPoint
{
    int32_t x = 0;
    int32_t y = 0;

    bool operator==(const CPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CPoint& other) const { return !(*this == other); }
};

struct CFPoint
{
    float x = 0.0f;
    float y = 0.0f;

    bool operator==(const CFPoint& other) const { return x == other.x && y == other.y; }
    bool operator!=(const CFPoint& other) const { return !(*this == other); }
};

struct C3DVector
{
    float x = 0.0f;
    float y = 0.0f;
    float z = 0.0f;

    bool operator==(const C3DVector& other) const
    {
        return x == other.x && y == other.y && z == other.z;
    }
    bool operator!=(const C3DVector& other) const { return !(*this == other); }
};
