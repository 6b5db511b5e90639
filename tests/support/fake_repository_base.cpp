#include "support/fake_repository_base.h"
