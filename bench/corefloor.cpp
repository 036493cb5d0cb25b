// The floor of the command line's figures: the least a Qt 6 program that answers on the
// command line does. A QCoreApplication made and gone, nothing else loaded.
//
//   bench_corefloor [ARGS...]      (the arguments are ignored)

#include <QCoreApplication>

int main(int argc, char *argv[])
{
    QCoreApplication app(argc, argv);
    return 0;
}
