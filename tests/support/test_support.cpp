// Holds the precompiled headers every test reuses; test helpers with a body of their own go here.
#include <QtTest/QtTest>
