// The tax table dialogue and its variants.
#pragma once

#include "taxtable/dialogue.hpp"
#include "taxtable/message_catalogue.hpp"
#include "taxtable/variant_profile.hpp"
