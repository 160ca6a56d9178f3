#pragma once

class ApiStub;

/// The car filters of the new-rental wizard: availability between two dates and a maximum daily price.
void installWizardRoutes(ApiStub &stub);
