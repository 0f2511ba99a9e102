import { StrictMode } from 'react';
import { createRoot } from 'react-dom/client';
import { ApplicationRacine } from './racine/ApplicationRacine';
import './style.css';

const racine = document.getElementById('root');
if (racine) {
  createRoot(racine).render(
    <StrictMode>
      <ApplicationRacine />
    </StrictMode>,
  );
}
