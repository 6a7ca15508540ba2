// Caches that frames keep about themselves (maximum alpha, mip levels, the anti-grain buffer) hang
// on a frame as hidden dynamic object properties of CFrameInterface, never stored in text or
// binary: they are rebuilt from the pixels whenever needed.
#pragma once

class CClassInfo;
class CPObjectProperty;

// Makes and registers one such property; each cache keeps the answer in a function-local static.
CPObjectProperty* RegisterFrameCacheProperty(const char* name, CClassInfo* valueClass);
