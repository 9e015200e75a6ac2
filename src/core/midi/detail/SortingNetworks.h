#pragma once

#include <cstddef>
#include <iterator>
#include <utility>

namespace Morvo::Audio::MIDI::detail
{

// Sorts 4 to 8 elements with a fixed network. Each element's starting place
// travels with it and breaks ties, which makes the network stable.
template <class T, class Less>
void SortByNetwork(T* range, std::size_t length, Less& less)
{
    using Comparator = unsigned char[2];
    static constexpr Comparator network4[] = {{0, 1}, {2, 3}, {0, 2}, {1, 3}, {1, 2}};
    static constexpr Comparator network5[] = {{0, 1}, {3, 4}, {2, 4}, {2, 3}, {1, 4},
                                              {0, 3}, {0, 2}, {1, 3}, {1, 2}};
    static constexpr Comparator network6[] = {{1, 2}, {4, 5}, {0, 2}, {3, 5}, {0, 1}, {3, 4},
                                              {1, 4}, {0, 3}, {2, 5}, {1, 3}, {2, 4}, {2, 3}};
    static constexpr Comparator network7[] = {{1, 2}, {3, 4}, {5, 6}, {0, 2}, {3, 5}, {4, 6}, {0, 1}, {4, 5},
                                              {2, 6}, {0, 4}, {1, 5}, {0, 3}, {2, 5}, {1, 3}, {2, 4}, {2, 3}};
    static constexpr Comparator network8[] = {{0, 1}, {2, 3}, {4, 5}, {6, 7}, {0, 2}, {1, 3}, {4, 6},
                                              {5, 7}, {1, 2}, {5, 6}, {0, 4}, {3, 7}, {1, 5}, {2, 6},
                                              {1, 4}, {3, 6}, {2, 4}, {3, 5}, {3, 4}};

    const Comparator* network = nullptr;
    std::size_t comparators = 0;
    switch (length)
    {
    case 4:
        network = network4;
        comparators = std::size(network4);
        break;
    case 5:
        network = network5;
        comparators = std::size(network5);
        break;
    case 6:
        network = network6;
        comparators = std::size(network6);
        break;
    case 7:
        network = network7;
        comparators = std::size(network7);
        break;
    case 8:
        network = network8;
        comparators = std::size(network8);
        break;
    default:
        return;
    }

    unsigned char order[8] = {0, 1, 2, 3, 4, 5, 6, 7};
    for (std::size_t i = 0; i < comparators; ++i)
    {
        const unsigned char x = network[i][0], y = network[i][1];
        if (less(range[y], range[x]) || (order[x] > order[y] && !less(range[x], range[y])))
        {
            std::swap(range[x], range[y]);
            std::swap(order[x], order[y]);
        }
    }
}

} // namespace Morvo::Audio::MIDI::detail
