// Permission checks in tests. Root passes every one of them, so where the test process is root,
// the part of a test that needs them runs in a child that has become the unprivileged user nobody.
#pragma once
#include <sys/types.h>

#include <functional>
#include <string>

constexpr uid_t NOBODY = 65534;

// Runs `body` and returns what it returns (by the tests' custom, the faults it found: "" when all
// held): right here when this process is not root, else in a forked child that has given up root
// for nobody. "!" when the child could not become nobody; "?" when it died.
std::string unprivileged(const std::function<std::string()>& body);
// Makes nobody the owner of `path` where the tests run as root, so that the child can use what a
// test made; elsewhere the files are the test user's already.
void give_to_nobody(const std::string& path);
