#include <gtest/gtest.h>

#include <clocale>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// Takes the locale from the environment, as the application does, and refuses
// to run when a locale the run asks for is missing: a German run that silently
// fell back to "C" would prove nothing.
int main(int argc, char **argv)
{
    std::setlocale(LC_ALL, "");
    if (const char *expected = std::getenv("TOVRACALC_EXPECT_DECIMAL_MARK")) {
        const char *actual = std::localeconv()->decimal_point;
        if (std::strcmp(expected, actual) != 0) {
            std::fprintf(stderr, "locale from the environment has decimal mark \"%s\", expected \"%s\"\n",
                         actual, expected);
            return 1;
        }
    }
    testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
