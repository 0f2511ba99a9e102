import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { BarriereErreur } from '../interface/erreurs/BarriereErreur';
import { ApplicationRacine } from './racine/ApplicationRacine';
import { anticiperOuvertureBase } from './racine/demarrage';
import './style.css';

anticiperOuvertureBase();

const racine = document.getElementById('root');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <BarriereErreur quoi="l'application">
        <ApplicationRacine />
      </BarriereErreur>
    </StrictMode>,
  );
}
