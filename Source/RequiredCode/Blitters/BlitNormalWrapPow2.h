// Tiling by power-of-two textures: the source coordinates are wrapped by the masks of the
// source's width and height exponents instead of divided, in both directions (CBlitNormalWrapPow2),
// across only (CBlitNormalWrapXPow2) or down only (CBlitNormalWrapYPow2). The fill covers the
// destination rectangle; the source rectangle's top-left corner is where in the texture it
// begins, negative and large corners wrapping too. CBlitNormalWrapPow2 also retextures 16-bit
// run-length shapes. None of them reads the blit alpha.
#pragma once

#include "BlitShared.h"

class CBlitNormalWrapPow2 : public CBlitType
{
public:
                            CBlitNormalWrapPow2();
                            ~CBlitNormalWrapPow2() override;

    static CBlitNormalWrapPow2& SInstance();
};

class CBlitNormalWrapXPow2 : public CBlitType
{
public:
                            CBlitNormalWrapXPow2();
                            ~CBlitNormalWrapXPow2() override;

    static CBlitNormalWrapXPow2& SInstance();
};

class CBlitNormalWrapYPow2 : public CBlitType
{
public:
                            CBlitNormalWrapYPow2();
                            ~CBlitNormalWrapYPow2() override;

    static CBlitNormalWrapYPow2& SInstance();
};
