#include "low/Low.h"

int main()
{
    return lowText().isEmpty() ? 1 : 0;
}
