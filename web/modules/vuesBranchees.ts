// The module screen's views that are built apart from it: the form and the record sheet.
// Each is plugged in here by name; until then the screen shows only its context bar there.
import type { ComponentType } from 'react';
import { FicheEnregistrement } from './fiche/FicheEnregistrement';
import { FormulaireModule } from './formulaire/FormulaireModule';
import type { ProprietesVueFiche, ProprietesVueFormulaire } from './types';

export interface VuesBranchees {
  formulaire?: ComponentType<ProprietesVueFormulaire>;
  fiche?: ComponentType<ProprietesVueFiche>;
}

export const vuesBranchees: VuesBranchees = { formulaire: FormulaireModule, fiche: FicheEnregistrement };
