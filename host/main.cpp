#include "host/demarrage.h"

int main() { return talmor::host::demarrer_application(); }
