#pragma once

class PopupFactory;

// The victory popup's and the coins popup's templates on the factory.
void AddVictoryPopupTemplates(PopupFactory& io_factory);
