#pragma once

#include <string>

/// Inflates gzip data (several members in a row); fails the test on damage.
std::string Gunzip(const std::string& packed);
