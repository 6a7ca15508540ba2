// The receiving end of a publication.
#include "Subscriber.h"

void CSubscriber::Notify(intptr_t, intptr_t)
{
}

CSubscriber::~CSubscriber()
{
}
