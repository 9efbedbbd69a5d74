/*
 * Ties each kind of libical object to its own release call through a stateless unique_ptr deleter,
 * so that components, strings and recurrence iterators are also freed when a function returns
 * early or an exception leaves it.
 */
#pragma once

#include <cstdlib>
#include <libical/ical.h>
#include <memory>

namespace norva {

// libical hands out components and strings that the caller frees.
struct IcalComponentFree {
    void operator()(icalcomponent* component) const { icalcomponent_free(component); }
};
using OwnedIcalComponent = std::unique_ptr<icalcomponent, IcalComponentFree>;

struct IcalStringFree {
    void operator()(char* text) const { std::free(text); }
};
using OwnedIcalString = std::unique_ptr<char, IcalStringFree>;

struct IcalIteratorFree {
    void operator()(icalrecur_iterator* iterator) const { icalrecur_iterator_free(iterator); }
};
using OwnedIcalIterator = std::unique_ptr<icalrecur_iterator, IcalIteratorFree>;

} // namespace norva
