// Set-up of every unit test file. Screens load their code on first use, and a
// loaded machine (or a two-core one) can take seconds to bring a screen's
// modules in: the Testing Library's waits allow for that, for every file alike.
import { configure } from '@testing-library/dom';

configure({ asyncUtilTimeout: 10_000 });
