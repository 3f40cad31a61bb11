#pragma once
// Deployment sets for tests: the repository's default file, optionally with
// every address of the reference service pointed at another loopback port.
#include <string>

#include "deployment/deployment.h"
#include "deployment/deployment_file.h"

namespace brv::test {

// The system this test program is built for, whose launcher's set the
// default sets are (its game command takes that system's pieces).
#ifdef _WIN32
inline constexpr deployment::LauncherSystem kTestedSystem = deployment::LauncherSystem::Windows;
#else
inline constexpr deployment::LauncherSystem kTestedSystem = deployment::LauncherSystem::Linux;
#endif

// The default deployment file of the repository, as parsed.
deployment::DeploymentFile DefaultDeploymentFile();
// The default set with every "http://127.0.0.1:47801" replaced by base
// (for example "http://127.0.0.1:40123").
deployment::Deployment DeploymentFor(const std::string& base);
// The default set unchanged.
deployment::Deployment DefaultDeployment();

inline constexpr const char* kDefaultServiceBase = "http://127.0.0.1:47801";

}  // namespace brv::test
