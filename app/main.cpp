#include "app/tovracalc_app.h"

int main(int argc, char **argv)
{
    return tovracalc::TovraCalcApp().run(argc, argv);
}
