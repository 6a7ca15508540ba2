// The general-objects list: named objects of any class, one object file per item, with the file
// conventions of CObjectFileExtension (item files end in ".Object.txt").
#pragma once

#include "ObjectArrayTemplate.h"

// Supplies the file conventions of the general-objects list and nothing else.
class CObjectFileExtension
{
public:
    static const char*  GetFileExtensions()     { return "Object.txt"; }
};

// Unregistered and without a folder until the game's start-up calls
// SetFolder("General Objects", "Resources", 0).
class CGeneralObjectArray : public CObjectArrayTemplate<CObject, CObjectFileExtension>
{
};

// The process-wide list, made on first use and destroyed at exit.
CGeneralObjectArray*    GetGeneralObjectArray();
