// The yardstick of start-up: a plain C++ program that starts and ends.
#include <string>

int main(int argc, char** argv)
{
    const std::string name = argc > 0 ? argv[0] : "";
    return name.empty() ? 1 : 0;
}
