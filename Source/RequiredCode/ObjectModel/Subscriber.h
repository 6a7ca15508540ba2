// The receiving end of a publication: every reflective object is a subscriber, so any object can
// be told of something by a publisher. Nothing in the engine sends a publication yet.
#pragma once

#include <stdint.h>

class CSubscriber
{
public:
    // A publisher delivers two word-sized values whose meaning is the publisher's; the default
    // ignores them.
    virtual void        Notify(intptr_t first, intptr_t second);
    virtual             ~CSubscriber();
};
