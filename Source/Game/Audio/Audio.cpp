#include "Audio.h"

const CAudioPlayParams& CAudioPlayParams::SPlain()
{
    static const CAudioPlayParams s_Plain = { 1.0f, 1.0f };
    return s_Plain;
}

IMPLEMENT_ABSTRACT_CLASS_INFO(CAudio, 0.0f)
{
}

CAudio::~CAudio()
{
    DestructOwnProperties();
}
