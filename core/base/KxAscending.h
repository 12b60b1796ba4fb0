// Finding a key among ascending keys that mostly follow one another, as the
// ids of a table's rows do.
#pragma once

#include <algorithm>
#include <iterator>

// The element whose key (keyOf(element)) is key, or last when there is none.
// The element at the key's distance from the first key is tried first; a
// search follows only when the keys have gaps there.
template <class It, class Key, class KeyOf>
It KxFindAscending(It first, It last, Key key, KeyOf keyOf)
{
    if (first == last)
        return last;
    const Key start = keyOf(*first);
    if (key >= start && key - start < std::distance(first, last))
    {
        const It guess = std::next(first, key - start);
        if (keyOf(*guess) == key)
            return guess;
    }
    const It found = std::lower_bound(first, last, key,
                                      [&](const auto& element, Key k) { return keyOf(element) < k; });
    return found != last && keyOf(*found) == key ? found : last;
}
