/*
 * Tests CKxBlockVector purely through its public calls, so the inner block layout may change as
 * long as the results match those of a plain vector. One test mirrors a long run of changes and
 * then compares content, indexing, search and slices; the other uses elements with heap memory,
 * where a botched move between blocks would lose or damage content.
 */
#include "core/base/KxBlockVector.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

// Random inserts and erases at every kind of place, across many block
// splits and emptied blocks, against a plain vector doing the same.
TEST(KxBlockVectorTest, FollowsAPlainVectorThroughInsertsAndErases)
{
    CKxBlockVector<long> blocks;
    std::vector<long> plain;
    // The fixed seed repeats the same sequence in every run, so a failure can be reproduced.
    std::mt19937 random(7);
    for (long i = 0; i < 3000; ++i)
    {
        blocks.push_back(i);
        plain.push_back(i);
    }
    for (long i = 0; i < 30000; ++i)
    {
        const bool erase = !plain.empty() && random() % 3 == 0;
        // An insert may also go behind the last element, an erase may not, hence the extra place.
        const size_t pos = random() % (plain.size() + (erase ? 0 : 1));
        if (erase)
        {
            blocks.erase(pos);
            plain.erase(plain.begin() + static_cast<std::ptrdiff_t>(pos));
        }
        else
        {
            // Starts above the first 3000 values, so no value occurs twice and find has one right
            // answer.
            blocks.insert(pos, 100000 + i);
            plain.insert(plain.begin() + static_cast<std::ptrdiff_t>(pos), 100000 + i);
        }
    }
    ASSERT_EQ(blocks.size(), plain.size());
    EXPECT_EQ(blocks.to_vector(), plain);
    for (size_t pos : {size_t(0), plain.size() / 3, plain.size() - 1})
    {
        EXPECT_EQ(blocks[pos], plain[pos]);
        EXPECT_EQ(blocks.find(plain[pos]), pos);
    }
    EXPECT_EQ(blocks.find(-5), blocks.npos);
    EXPECT_EQ(blocks.slice(10, 20), std::vector<long>(plain.begin() + 10, plain.begin() + 20));
    EXPECT_THROW(blocks.at(plain.size()), std::out_of_range);

    // Erased down to nothing, it starts again.
    while (!blocks.empty())
        blocks.erase(blocks.size() / 2);
    blocks.insert(0, 1);
    blocks.insert(0, 2);
    EXPECT_EQ(blocks.to_vector(), (std::vector<long>{2, 1}));
}

TEST(KxBlockVectorTest, MovesElementsThatOwnMemory)
{
    CKxBlockVector<std::vector<std::string>> blocks;
    for (int i = 0; i < 5000; ++i)
        blocks.insert(0, {std::to_string(i), "x"});
    EXPECT_EQ(blocks[0][0], "4999");
    EXPECT_EQ(blocks[4999][0], "0");
    blocks[10] = {"changed"};
    EXPECT_EQ(blocks[10], std::vector<std::string>{"changed"});
}
