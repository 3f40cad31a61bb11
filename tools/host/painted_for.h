#pragma once
// The skin's pictures that show deployment values (the project's domain in
// the logo, the icon's letter and the no-connection header) are painted by
// scripts/make-skin and committed; assets/skin/painted-for.txt, written with
// them, holds the values they were painted from, in the deployment file's
// form. A launcher is only built with pictures painted for its deployment.
#include <string>

namespace brv::tool {

// Throws DeploymentError when the stamp file is missing or names a value
// that the deployment file does not hold, naming the key, both values and
// the command that paints the pictures for the deployment.
void CheckSkinPaintedFor(const std::string& deploymentPath, const std::string& stampPath);

}  // namespace brv::tool
